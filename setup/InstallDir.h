// Checks of the installation directory: the one typed into the installer, and the one the
// uninstaller is about to remove.
#pragma once

#include <string>

// An absolute path that is not the root (also not once "." and ".." are taken out), without
// control characters and without the double quote, which the group's commands cannot carry.
bool IsInstallDirForm(const std::string& dir);
// The deepest directory on the way to dir that exists (dir itself when it does); "/" at worst.
std::string ExistingAncestor(const std::string& dir);

// What stands at the typed directory, for the installer.
enum TInstallTarget {
    itNoDirectory,  // nothing, or something that is not a directory
    itEmpty,        // an empty directory
    itInstallation, // an earlier installation: it holds daxo.exe and uninst.exe
    itOtherEntries, // a directory holding anything else
    itSymbolicLink, // a link, which the uninstaller would not follow
};
TInstallTarget InstallTargetOf(const std::string& dir);

// Whether dir may be removed as an installation: an absolute path to a real directory (not a
// symbolic link) holding the uninstaller "uninst.exe", and neither the root, nor the home
// directory, nor a directory above it.
bool IsRemovableInstallation(const std::string& dir);
// Whether the running capture program (the owner of its instance selection) was started from
// dir or works below it. When that cannot be told, it is taken to be so.
bool CaptureProgramRunsFrom(const std::string& dir);
