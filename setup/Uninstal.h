// The uninstaller: the window of setup.exe in its uninstalling role, which removes the
// Program Manager group, the WIN.INI record and the installation directory.
#pragma once

#include "ui_Uninstal.h"

#include <shell/DdeMan.h>
#include <vcl/Forms.h>

#include <string>

using vcl::TObject;

extern std::string UninstallDir; // the recorded directory, or NotInstalledMarker
extern const char* const NotInstalledMarker;
extern bool AllDeleted; // cleared for every directory of the tree that stays

// Deletes Dir with everything below it, deepest first, without following symbolic links and
// without recursion, so no depth of tree exhausts the stack.
void DeleteTree(const std::string& Dir);

class TUninstaller : public vcl::TForm, public Ui::TUninstaller {
  public:
    explicit TUninstaller(vcl::TComponent* owner);

    void FormCreate(TObject* Sender);
    void BitBtn1Click(TObject* Sender);
    void BitBtn2Click(TObject* Sender);

    shell::TDdeClientConv* DdeClientConv1 = nullptr;

  protected:
    // Escape is the Cancel button.
    void reject() override;

  private:
    bool Uninstalling = false;
};
