// The installer: the window of setup.exe in its installing role and the whole installation.
#pragma once

#include "SetupForm.h"
#include "ui_Install.h"

#include <optional>
#include <string>

// Expands a compressed Source (or copies a plain one) to Target, unless Target is as new or
// newer; a missing Source is skipped. Source's name matches without regard to case in its
// directory (the current one for a bare name). True when Target was written. Failures raise
// EInOutError or a stream error and leave an earlier Target as it was.
bool ExpandFile(const std::string& Source, const std::string& Target);
// Puts the 3-D controls library of the set in SetDir ("" is the current directory) into the
// system directory. True when it was written there.
bool InstallCtl3d(const std::string& SetDir);
// The directory of the installation set: the current one ("") when it holds the program's
// file daxo.ex_, else the directory setup.exe runs from when that one does; nullopt when
// neither holds it.
std::optional<std::string> InstallationSetDirectory();

class TInstaller : public TSetupWindow<Ui::TInstaller> {
  public:
    explicit TInstaller(vcl::TComponent* owner);

    void FormCreate(vcl::TObject* Sender);
    void BitBtn1Click(vcl::TObject* Sender) override;
    void BitBtn2Click(vcl::TObject* Sender) override;

  private:
    void AddOrReplaceItem(const std::string& Caption, const std::string& Path,
                          const std::string& CommandLine);
    std::string InstallDir;
    // Clicks that arrive while the installation processes messages are ignored.
    bool Installing = false;
    // A file was written: a cancellation after a failed copy must not say that none was.
    bool FilesWritten = false;
    // The directory an installation has begun in: another try there is no foreign directory.
    std::string Begun;
};
