#include "Addons.h"

#include <vcl/SysUtils.h>
#include <win/FileNames.h>

#include <optional>
#include <utility>

using vcl::FileExists;

TAddons::TAddons(std::string programDir) : programDir_(std::move(programDir)) {}

void TAddons::LoadAddon(const std::string& Path) {
    AddonLoaded = false;
    ondaxosave = nullptr;
    if (!AddonLibraryHandle && !AddonLoadFailed) {
        AddonLibraryHandle = win::LoadLibrary(Path);
        AddonLoadFailed = !AddonLibraryHandle;
    }
    if (AddonLibraryHandle) {
        AddonLoaded = true;
        ondaxosave =
            reinterpret_cast<TOnDaxoSave>(win::GetProcAddress(AddonLibraryHandle, "ondaxosave"));
    }
}

void TAddons::UnloadAddon() {
    win::FreeLibrary(AddonLibraryHandle);
    AddonLibraryHandle = nullptr;
    AddonLoadFailed = false;
    AddonLoaded = false;
    ondaxosave = nullptr;
}

namespace {
std::optional<std::string> AddonFile(const std::string& programDir, const char* name) {
    std::optional<std::string> path = win::FindInDirectory(programDir, name);
    return path && FileExists(*path) ? path : std::nullopt;
}
} // namespace

void TAddons::CheckAddonProgram() {
    const char* const name = "daxoaexe.exe";
    std::optional<std::string> program = AddonFile(programDir_, name);
    AddonProgramPath = program.value_or(programDir_ + name);
    RunAddonProgram = program.has_value();
}

void TAddons::LoadAddonIfPresent() {
    if (std::optional<std::string> library = AddonFile(programDir_, "daxoadll.dll"))
        LoadAddon(*library);
}

bool TAddons::TellLibrary(const std::string& path) const {
    if (!AddonLoaded || !ondaxosave) return false;
    if (ondaxosave(path.c_str()) != 0) vcl::DeleteFile(path);
    return true;
}

std::string TAddons::ProgramCommandLine(const std::string& path) const {
    if (!RunAddonProgram || !FileExists(path)) return {};
    return win::QuoteArgument(AddonProgramPath) + " " + win::QuoteArgument(path);
}
