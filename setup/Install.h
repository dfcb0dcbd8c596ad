// The installer: the window of setup.exe in its installing role and the whole installation.
#pragma once

#include "ui_Install.h"

#include <shell/DdeMan.h>
#include <vcl/Forms.h>

#include <string>

using vcl::TObject;

// Expands a compressed Source (or copies a plain one) from the current directory to Target,
// unless Target is as new or newer; a missing Source is skipped. Failures raise EInOutError or
// a stream error and leave an earlier Target as it was.
void ExpandFile(const std::string& Source, const std::string& Target);
// Puts the 3-D controls library into the system directory.
void InstallCtl3d();

class TInstaller : public vcl::TForm, public Ui::TInstaller {
  public:
    explicit TInstaller(vcl::TComponent* owner);

    void FormCreate(TObject* Sender);
    void BitBtn1Click(TObject* Sender);
    void BitBtn2Click(TObject* Sender);

    shell::TDdeClientConv* DdeClientConv1 = nullptr;

  protected:
    // Escape is the Cancel button.
    void reject() override;

  private:
    void AddOrReplaceItem(const std::string& Caption, const std::string& Path);
    std::string InstallDir;
    // Clicks that arrive while the installation processes messages are ignored.
    bool Installing = false;
};
