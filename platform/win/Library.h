// Loading libraries by name and resolving their entries.
#pragma once

#include <string>

namespace win {

using HMODULE = void*;

// Searches the program's own directory, the current directory, then the loader's path; the
// name is matched without regard to case within each directory. nullptr when not found.
HMODULE LoadLibrary(const std::string& name);
// nullptr when the library lacks the entry.
void* GetProcAddress(HMODULE module, const std::string& name);
void FreeLibrary(HMODULE module);
// The directory of the library or program whose code holds the address, links resolved, ending
// in '/'; empty when unknown.
std::string ModuleDirectory(const void* address);

} // namespace win
