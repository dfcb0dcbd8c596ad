// The add-ons of the program directory, supplied by others: the library "daxoadll.dll", whose
// entry "ondaxosave" is told of each stored capture, and the program "daxoaexe.exe", started
// with it. Both are found by name without regard to case, as modules are.
#pragma once

#include <win/Library.h>

#include <cstdint>
#include <string>

class TAddons {
  public:
    explicit TAddons(std::string programDir);

    void LoadAddon(const std::string& Path);
    void UnloadAddon();
    // AddonProgramPath, and RunAddonProgram when that file is there.
    void CheckAddonProgram();
    void LoadAddonIfPresent();

    // Hands a stored file to the library's entry, by its real path (an upper-cased one names no
    // file here), and deletes the file when the entry asks; false when there is no entry to tell.
    bool TellLibrary(const std::string& path) const;
    // The program's command line for a stored file; "" when the program is off or the file gone.
    std::string ProgramCommandLine(const std::string& path) const;

    using TOnDaxoSave = int16_t (*)(const char* path);
    win::HMODULE AddonLibraryHandle = nullptr;
    bool AddonLoadFailed = false; // a failed load is not tried again until UnloadAddon
    bool AddonLoaded = false;
    TOnDaxoSave ondaxosave = nullptr;
    std::string AddonProgramPath;
    bool RunAddonProgram = false;

  private:
    std::string programDir_;
};
