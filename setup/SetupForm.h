// What the installer's and the uninstaller's windows share: their colours, fonts, pictures and
// place on the screen.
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
