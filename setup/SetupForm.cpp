#include "SetupForm.h"

#include "SetupIcon.h"

#include <vcl/Colors.h>

#include <QGuiApplication>
#include <QAbstractButton>
#include <QScreen>
#include <QStyle>

using namespace vcl;

namespace {
constexpr TColor clBtnShadow = -17; // COLOR_BTNSHADOW
}

const char* const SetupNoticeLine = "Zelvane  -  screen capture for the Linux desktop";

namespace {
QFont SetupFont(bool bold) {
    QFont font("MS Sans Serif");
    font.setPixelSize(11);
    font.setBold(bold);
    return font;
}
} // namespace

void PrepareSetupWindow(TForm& form, QLabel* label1, QLabel* label2, QLabel* label3, TImage* image1,
                        TImage* image2) {
    form.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    form.setFixedSize(426, 191);
    form.setFont(SetupFont(false));
    form.SetColor(clBtnShadow);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        form.move(screen->geometry().center() - form.rect().center());

    label1->setFont(SetupFont(true));
    SetFontColor(label1, clAqua);
    SetFontColor(label2, clYellow);
    SetFontColor(label3, clAqua);
    for (TImage* image : {image1, image2}) {
        auto picture = std::make_unique<TBitmap>(TBitmap::FromImage(QImage(SetupIcon), 24));
        image->Picture().SetGraphic(std::move(picture));
        image->Invalidate();
    }
}

void SetButtonKinds(QAbstractButton* yes, QAbstractButton* cancel) {
    yes->setIcon(yes->style()->standardIcon(QStyle::SP_DialogYesButton));
    cancel->setIcon(cancel->style()->standardIcon(QStyle::SP_DialogCancelButton));
}

void PrepareBusyPanel(TPanel* panel, const std::string& caption) {
    vcl::SetColor(panel, clAqua);
    SetFontColor(panel, clBlack);
    panel->setFont(SetupFont(true));
    panel->SetCaption(caption);
    panel->hide();
}

void SetBusyCursor(TForm& form, const std::vector<QWidget*>& controls, bool busy) {
    for (QWidget* w : controls) {
        if (busy)
            w->setCursor(Qt::WaitCursor);
        else
            w->unsetCursor();
    }
    if (busy)
        form.setCursor(Qt::WaitCursor);
    else
        form.unsetCursor();
}

void CloseAsCancel(TForm& form, QAbstractButton* cancel, const bool& finished) {
    form.OnClose = [cancel, &finished](TObject*, TCloseAction& action) {
        if (finished) return;
        action = caNone;
        // After the close event: the cancellation closes the window itself.
        QMetaObject::invokeMethod(cancel, &QAbstractButton::click, Qt::QueuedConnection);
    };
}

shell::TDdeClientConv* NewProgManConversation(vcl::TComponent* owner) {
    auto* conversation = new shell::TDdeClientConv(owner);
    conversation->DdeService = "ProgMan";
    conversation->DdeTopic = "";
    conversation->ConnectMode = shell::ddeManual;
    return conversation;
}
