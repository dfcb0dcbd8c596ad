#include "JPEGLibraryBinding.h"

#include <vcl/SysUtils.h>

#include <cstdlib>

TJPEGEntries JPEG;
const char* const JPEGLibraryName = "gxjpeg.dll";

namespace {
win::HMODULE libraryHandle = nullptr;
std::string libraryFile = JPEGLibraryName;
int liveCodecs = 0;
bool exitReached = false;

void ReleaseLibrary() {
    if (!libraryHandle) return;
    JPEG = TJPEGEntries{};
    win::FreeLibrary(libraryHandle);
    libraryHandle = nullptr;
}
} // namespace

void* GetJPEGProc(win::HMODULE handle, const std::string& name) {
    void* proc = win::GetProcAddress(handle, name);
    if (!proc)
        throw vcl::Exception("Unable to load function \"" + name + "\" from library \"" +
                             JPEGLibraryName + "\"");
    return proc;
}

void LoadJPEGLibrary() {
    if (libraryHandle) return;
    win::HMODULE handle = win::LoadLibrary(libraryFile);
    if (!handle)
        throw vcl::Exception(std::string("Unable to find a required dll - ") + JPEGLibraryName);
    // Bound into a local table so that a missing entry leaves nothing half bound.
    TJPEGEntries entries;
    try {
#define ZELVANE_JPEG_BIND(name)                                                                    \
    entries.name = reinterpret_cast<decltype(entries.name)>(GetJPEGProc(handle, #name));
        ZELVANE_JPEG_ENTRIES(ZELVANE_JPEG_BIND)
#undef ZELVANE_JPEG_BIND
    } catch (...) {
        win::FreeLibrary(handle);
        throw;
    }
    JPEG = entries;
    libraryHandle = handle;
    static bool exitStepInstalled = false;
    if (!exitStepInstalled) {
        exitStepInstalled = true;
        std::atexit(FreeJPEGLibrary);
    }
}

void FreeJPEGLibrary() {
    exitReached = true;
    if (liveCodecs == 0) ReleaseLibrary();
}

win::HMODULE JPEGLibraryHandle() {
    return libraryHandle;
}

void JPEGCodecCreated() {
    ++liveCodecs;
}

void JPEGCodecDestroyed() {
    if (--liveCodecs == 0 && exitReached) ReleaseLibrary();
}

void SetJPEGLibraryFileForTesting(const std::string& fileName) {
    libraryFile = fileName;
}

void jpeg_create_compress(j_compress_ptr cinfo) {
    JPEG.jpeg_CreateCompress(cinfo, JPEG_LIB_VERSION, sizeof(jpeg_compress_struct));
}

void jpeg_create_decompress(j_decompress_ptr cinfo) {
    JPEG.jpeg_CreateDecompress(cinfo, JPEG_LIB_VERSION, sizeof(jpeg_decompress_struct));
}
