#include "SetupForm.h"

#include "SetupIcon.h"

#include <vcl/Colors.h>
#include <vcl/Cursors.h>
#include <vcl/Screen.h>

using namespace vcl;

namespace {
constexpr TColor clBtnShadow = -17; // COLOR_BTNSHADOW
}

const char* const SetupNoticeLine = "Zelvane  -  screen capture for the Linux desktop";

void PrepareSetupWindow(TForm& form, QWidget* label1, QWidget* label2, QWidget* label3,
                        TImage* image1, TImage* image2) {
    form.SetBorderStyle(bsDialog, 0);
    form.SetColor(clBtnShadow);
    const POINT centre = ScreenCentre(form.width(), form.height());
    form.move(centre.x, centre.y);

    SetFontColor(label1, clAqua);
    SetFontColor(label2, clYellow);
    SetFontColor(label3, clAqua);
    for (TImage* image : {image1, image2}) {
        auto picture = std::make_unique<TBitmap>(TBitmap::FromImage(QImage(SetupIcon), 24));
        image->Picture().SetGraphic(std::move(picture));
        image->Invalidate();
    }
}

void PrepareBusyPanel(TPanel* panel, const std::string& caption) {
    vcl::SetColor(panel, clAqua);
    SetFontColor(panel, clBlack);
    panel->SetCaption(caption);
    panel->hide();
}

void SetBusyCursor(TForm& form, const std::vector<QWidget*>& controls, bool busy) {
    for (QWidget* w : controls)
        SetControlBusy(w, busy);
    SetControlBusy(&form, busy);
}

void CloseAsCancel(TForm& form, QAbstractButton* cancel, const bool& finished) {
    form.OnClose = [cancel, &finished](TObject*, TCloseAction& action) {
        if (finished) return;
        action = caNone;
        // After the close event: the cancellation closes the window itself.
        PostClick(cancel);
    };
}

shell::TDdeClientConv* NewProgManConversation(vcl::TComponent* owner) {
    auto* conversation = new shell::TDdeClientConv(owner);
    conversation->DdeService = "ProgMan";
    conversation->DdeTopic = "";
    conversation->ConnectMode = shell::ddeManual;
    return conversation;
}
