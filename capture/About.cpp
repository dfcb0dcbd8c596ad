/*
 * Builds and runs a modal-style information box that shows free memory, free system resources and,
 * on request, the credits. The constructor first sizes the box for the widest figures it can show
 * and then works out its centred position, since the second step depends on the first. Each
 * showing reads the figures afresh. Every way of dismissing the box that is handled here ends in
 * the OK handler, which puts it back in its centred place ready for the next showing.
 */
#include "About.h"

#include "Utils.h"

#include <vcl/Dialogs.h>
#include <vcl/Screen.h>
#include <win/Memory.h>

#include <algorithm>
#include <limits>

TAboutBox* AboutBox = nullptr;

const char* const CreditsText =
    "Thanks to the online services, S/W libraries, etc., for evaluating DAXO and making it "
    "available to their users.\n\nAlso, many thanks to all the people that have given much "
    "useful feedback on previous DAXO versions.";

namespace {
// The program's icon: a camera over a framed picture.
const char* const ProgramIconXpm[] = {"32 32 5 1",
                                      "  c None",
                                      ". c #000000",
                                      "b c #000080",
                                      "w c #FFFFFF",
                                      "y c #FFFF00",
                                      "                                ",
                                      "                                ",
                                      "  ............................  ",
                                      "  .wwwwwwwwwwwwwwwwwwwwwwwwww.  ",
                                      "  .wbbbbbbbbbbbbbbbbbbbbbbbbw.  ",
                                      "  .wbbbbbbbbbbbbbbbbbbbbbbbbw.  ",
                                      "  .wbbbbbbbbbbbbbbbbbbyyybbbw.  ",
                                      "  .wbbbbbbbbbbbbbbbbbyyyyybbw.  ",
                                      "  .wbbbbbbbbbbbbbbbbbyyyyybbw.  ",
                                      "  .wbbbbbbbbbbbbbbbbbbyyybbbw.  ",
                                      "  .wbbbbbbbbbbbbbbbbbbbbbbbbw.  ",
                                      "  .wbbbbbbbbbb.bbbbbbbbbbbbbw.  ",
                                      "  .wbbbbbbbbb...bbbbbbbbbbbbw.  ",
                                      "  .wbbbbbbbb.....bbbbbbbbbbbw.  ",
                                      "  .wbbbbbbb.......bbbbb.bbbbw.  ",
                                      "  .wbbbbbb.........bbb...bbbw.  ",
                                      "  .wbbbbb...........b.....bbw.  ",
                                      "  .wbbbb.......................  ",
                                      "  .wwwwwwwwwwwwww.............  ",
                                      "  ............... ....   ....   ",
                                      "                 .wwww. .ww.    ",
                                      "               ..................",
                                      "               .wwwwwwwwwwwwwww.",
                                      "               .ww.....wwwwwwww.",
                                      "               .w.bbbbb.wwwwwww.",
                                      "               .w.bwwwb.ww...ww.",
                                      "               .w.bwwwb.ww...ww.",
                                      "               .w.bbbbb.wwwwwww.",
                                      "               .ww.....wwwwwwww.",
                                      "               .wwwwwwwwwwwwwww.",
                                      "               ..................",
                                      "                                "};
} // namespace

// Whole kilobytes, rounded down: 4,095 bytes count as 3 KB and anything under 1,024 bytes as 0.
// The cap comes before the narrowing to 32 signed bits, so a huge amount stays at 2147483647 KB
// instead of wrapping to a negative number. It also bounds the text's length, which FitFigures
// relies on.
std::string FreeMemoryText(uint64_t bytes) {
    uint64_t kb = std::min<uint64_t>(bytes / 1024, std::numeric_limits<int32_t>::max());
    return FormatThousands(static_cast<int32_t>(kb)) + " KB Free";
}

// The percentage is not clamped here; FitFigures reserves room for 100 at most.
std::string FreeResourcesText(uint16_t percent) {
    return std::to_string(percent) + "% Free";
}

TAboutBox::TAboutBox(vcl::TComponent* owner) : vcl::TForm(owner) {
    setupUi(this);
    SetBorderStyle(vcl::bsDialog, 0);
    Panel1->SetBevelInner(vcl::bvRaised);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    vcl::SetPicture(ProgramIcon, ProgramIconXpm);
    vcl::SetColor(Shape1, vcl::clBlack);
    // By the VCL's convention the text before the bar is the pop-up hint and the text after it,
    // empty here, the long one.
    vcl::SetHint(OKButton, "Close program information screen|");
    vcl::SetHint(Creditsbutton, "Show program credits information|");
    vcl::OnClick(OKButton, this, [this](vcl::TObject* s) { OKButtonClick(s); });
    vcl::OnClick(Creditsbutton, this, [this](vcl::TObject* s) { CreditsbuttonClick(s); });
    // Focus is set at each showing as well as at construction, and the figures are filled in
    // before the user reads them.
    OnShow = [this](vcl::TObject* s) {
        OKButton->setFocus();
        FormShow(s);
    };
    // Must come before FormCreate, which centres the box by the width this may have enlarged.
    FitFigures();
    FormCreate(this);
    OKButton->setFocus();
}

void TAboutBox::FitFigures() {
    // The captions side by side with the largest figures the box can show, in the font it
    // shows them in; the box grows when the panel cannot hold them.
    auto widest = [this](std::initializer_list<QString> texts) {
        int w = 0;
        for (const QString& t : texts)
            w = std::max(w, vcl::TextWidth(Label4, t));
        return w;
    };
    // Both captions get the width of the longer one, so that the figures line up in one column.
    const int captions = widest({Label3->text(), Label5->text()});
    // The largest possible value is run through the same formatting as a real one, so a change of
    // format carries over to the layout.
    const int figures =
        widest({QString::fromStdString(FreeMemoryText(std::numeric_limits<uint64_t>::max())),
                QString::fromStdString(FreeResourcesText(100))});
    constexpr int Margin = 8, Gap = 6;
    // With captions of 90, figures of 150 and a panel of 200 pixels, 8 + 90 + 6 + 150 + 8 = 262
    // are needed and grow is 62. A panel already wide enough gives 0 and keeps its size.
    const int grow = std::max(0, Margin + captions + Gap + figures + Margin - Panel1->width());
    if (grow > 0) {
        SetClientWidth(width() + grow);
        Panel1->resize(Panel1->width() + grow, Panel1->height());
        // Moved by the full growth to keep its distance from the right edge, while the centred
        // items below move by half of it.
        OKButton->move(OKButton->x() + grow, OKButton->y());
        for (QWidget* centred : {static_cast<QWidget*>(ProductName), static_cast<QWidget*>(Version),
                                 static_cast<QWidget*>(Shape1)})
            centred->move(centred->x() + grow / 2, centred->y());
    }
    // Uses the panel's width after any growth: in the example (262 - 246) / 2 = 8, the margin
    // itself. A wider panel leaves the pair centred.
    const int left = (Panel1->width() - (captions + Gap + figures)) / 2;
    for (QLabel* caption : {Label3, Label5})
        caption->setGeometry(left, caption->y(), captions, caption->height());
    for (QLabel* figure : {Label4, Label6})
        figure->setGeometry(left + captions + Gap, figure->y(), figures, figure->height());
}

TAboutBox::~TAboutBox() {
    // Another box may have taken over the global pointer, so it is cleared only when it still
    // refers to this one.
    if (AboutBox == this) AboutBox = nullptr;
}

// The position is kept as well as applied, because OKButtonClick returns the box to it.
void TAboutBox::FormCreate(vcl::TObject*) {
    const POINT centre = vcl::ScreenCentre(width(), height());
    CentreLeft = static_cast<int16_t>(centre.x);
    CentreTop = static_cast<int16_t>(centre.y);
    move(CentreLeft, CentreTop);
}

void TAboutBox::FormShow(vcl::TObject*) {
    Label4->setText(QString::fromStdString(FreeMemoryText(win::GetFreeSpace(0))));
    Label6->setText(QString::fromStdString(
        FreeResourcesText(win::GetFreeSystemResources(win::GFSR_SYSTEMRESOURCES))));
}

// Hidden first, so the user does not see the box jump back to the centre after dragging it
// elsewhere.
void TAboutBox::OKButtonClick(vcl::TObject*) {
    hide();
    move(CentreLeft, CentreTop);
    // The next showing starts on OK, even if the user tabbed to Credits.
    OKButton->setFocus();
    accept();
}

void TAboutBox::CreditsbuttonClick(vcl::TObject*) {
    vcl::MessageDlg(CreditsText, vcl::mtInformation, vcl::mbOK, 0);
}

// Qt calls this for Escape. Going through the OK handler gives the same resetting of place and
// focus, and the dialog ends as accepted; that handler calls accept, not reject, so it does not
// come back here.
void TAboutBox::reject() {
    vcl::Application->Dispatch([this] { OKButtonClick(this); });
}
