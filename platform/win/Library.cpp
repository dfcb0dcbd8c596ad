#include "Library.h"

#include "Directory.h"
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

std::string ModuleDirectory(const void* address) {
    Dl_info info;
    if (!::dladdr(address, &info) || !info.dli_fname) return {};
    std::string path = RealPath(info.dli_fname);
    if (path.empty()) return {};
    return path.substr(0, path.find_last_of('/') + 1);
}

} // namespace win
