// What the installer's and the uninstaller's windows share: their colours, fonts, pictures, place
// on the screen, buttons and conversation with Program Manager.
#pragma once

#include <shell/DdeMan.h>
#include <vcl/Buttons.h>
#include <vcl/ExtCtrls.h>
#include <vcl/Forms.h>
#include <vcl/Image.h>

#include <vector>

// The bottom line of both windows.
extern const char* const SetupNoticeLine;

// A dialog border without border icons, centred on the screen, clBtnShadow behind aqua and
// yellow labels, the setup picture at both top corners.
void PrepareSetupWindow(vcl::TForm& form, QWidget* label1, QWidget* label2, QWidget* label3,
                        vcl::TImage* image1, vcl::TImage* image2);
// The aqua panel with black bold text that shows while the installation runs.
void PrepareBusyPanel(vcl::TPanel* panel, const std::string& caption);
// The window's conversation with Program Manager, opened when a command is sent.
shell::TDdeClientConv* NewProgManConversation(vcl::TComponent* owner);
// A close through the window manager is a press of the Cancel button (which is ignored while
// the work runs: the work closes the window when it is done); the window closes itself once
// finished is set.
void CloseAsCancel(vcl::TForm& form, QAbstractButton* cancel, const bool& finished);
// The hourglass on the window and its windowed controls, or their own cursors back.
void SetBusyCursor(vcl::TForm& form, const std::vector<QWidget*>& controls, bool busy);

// The installer's and the uninstaller's window as their forms give them: the setup look, Yes and
// Cancel buttons (Escape and a close through the window manager are Cancel) and the window's
// conversation with Program Manager.
template <class Form> class TSetupWindow : public vcl::TForm, public Form {
  public:
    virtual void BitBtn1Click(vcl::TObject* Sender) = 0;
    virtual void BitBtn2Click(vcl::TObject* Sender) = 0;

    shell::TDdeClientConv* DdeClientConv1 = nullptr;

  protected:
    explicit TSetupWindow(vcl::TComponent* owner) : vcl::TForm(owner) {
        this->setupUi(this);
        PrepareSetupWindow(*this, this->Label1, this->Label2, this->Label3, this->Image1,
                           this->Image2);
        vcl::SetKind(this->BitBtn1, vcl::bkYes);
        vcl::SetKind(this->BitBtn2, vcl::bkCancel);
        CloseAsCancel(*this, this->BitBtn2, Finished);
        DdeClientConv1 = NewProgManConversation(this);
        vcl::OnClick(this->BitBtn1, this, [this](vcl::TObject* s) { BitBtn1Click(s); });
        vcl::OnClick(this->BitBtn2, this, [this](vcl::TObject* s) { BitBtn2Click(s); });
    }
    void reject() override { this->BitBtn2->click(); }

    bool Finished = false; // its work or its cancellation is done: the window may close
};
