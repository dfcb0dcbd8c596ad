// The uninstaller: the window of setup.exe in its uninstalling role, which removes the
// Program Manager group, the WIN.INI record and the installation directory.
#pragma once

#include "SetupForm.h"
#include "ui_Uninstal.h"

#include <string>

extern std::string UninstallDir; // the recorded directory, or NotInstalledMarker
extern const char* const NotInstalledMarker;
extern bool AllDeleted; // cleared when anything of the installation directory stays

// Deletes what the installation made in Dir (the program files, the uninstaller) and what the
// capture program made there (its settings, notes and report files, the image store with every
// stored image), then Dir itself if nothing else is left in it. Every other entry stays.
void DeleteInstallation(const std::string& Dir);

class TUninstaller : public TSetupWindow<Ui::TUninstaller> {
  public:
    explicit TUninstaller(vcl::TComponent* owner);

    void FormCreate(vcl::TObject* Sender);
    void BitBtn1Click(vcl::TObject* Sender) override;
    void BitBtn2Click(vcl::TObject* Sender) override;

  private:
    bool Uninstalling = false;
};
