// Test add-on library. Each call appends "path<TAB>size" (the size the file has then, -1 when it
// does not exist) to addon-calls.txt beside the library, and returns the number that
// addon-result.txt there holds at that moment (0 without the file), so a test can change the
// answer while the program runs.
#include <cstdint>
#include <cstdio>
#include <dlfcn.h>
#include <fstream>
#include <string>
#include <sys/stat.h>

namespace {
std::string OwnDirectory() {
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&OwnDirectory), &info) || !info.dli_fname) return ".";
    std::string path = info.dli_fname;
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

// The directory is fixed when the library is loaded: the program changes its current directory
// later, and a relative load path would then point elsewhere.
const std::string directory = OwnDirectory();
} // namespace

extern "C" __attribute__((visibility("default"))) int16_t ondaxosave(const char* path) {
    struct stat st {};
    long long size = ::stat(path, &st) == 0 ? static_cast<long long>(st.st_size) : -1;
    if (FILE* log = std::fopen((directory + "/addon-calls.txt").c_str(), "a")) {
        std::fprintf(log, "%s\t%lld\n", path, size);
        std::fclose(log);
    }
    int result = 0;
    std::ifstream answer(directory + "/addon-result.txt");
    answer >> result;
    return static_cast<int16_t>(result);
}
