#include "Library.h"

#include "FileNames.h"

#include <dlfcn.h>

namespace win {

HMODULE LoadLibrary(const std::string& name) {
    if (name.empty()) return nullptr;
    if (name.find('/') != std::string::npos) return ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    for (const std::string& dir : {ProgramDirectory(), std::string("./")}) {
        if (auto path = FindInDirectory(dir, name)) {
            if (HMODULE m = ::dlopen(path->c_str(), RTLD_NOW | RTLD_LOCAL)) return m;
        }
    }
    // The loader's own search; a bare name there is looked up on its path.
    return ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
}

void* GetProcAddress(HMODULE module, const std::string& name) {
    return module ? ::dlsym(module, name.c_str()) : nullptr;
}

void FreeLibrary(HMODULE module) {
    if (module) ::dlclose(module);
}

} // namespace win
