// Checks of the installation directory: the one typed into the installer, and the one the
// uninstaller is about to delete with everything in it.
#pragma once

#include <string>

// An absolute path that is not the root (also not once "." and ".." are taken out), without
// control characters.
bool IsInstallDirForm(const std::string& dir);
// The deepest directory on the way to dir that exists (dir itself when it does); "/" at worst.
std::string ExistingAncestor(const std::string& dir);
// Whether dir may be deleted as an installation: an absolute path to a real directory (not a
// symbolic link) holding the uninstaller "uninst.exe", and neither the root, nor the home
// directory, nor a directory above it.
bool IsRemovableInstallation(const std::string& dir);
