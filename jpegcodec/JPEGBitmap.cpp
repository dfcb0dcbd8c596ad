#include "gxljpeg.h"

#include <vcl/SysUtils.h>

namespace {
// Made when a picture is loaded or saved before any codec component exists; they then serve as
// the defaults for the rest of the run.
std::unique_ptr<TJPEGStreamDecompressor> fallbackDecompressor;
std::unique_ptr<TJPEGStreamCompressor> fallbackCompressor;
} // namespace

void TJPEGBitmap::LoadFromStream(vcl::TStream& stream) {
    if (!DefaultDecompressor)
        fallbackDecompressor = std::make_unique<TJPEGStreamDecompressor>(nullptr);
    TJPEGStreamDecompressor* d = DefaultDecompressor;
    loadDecompressor_ = d;
    d->AttachStream(stream);
    std::vector<vcl::TPaletteEntry> palette;
    vcl::TBitmap decoded;
    try {
        d->DecompressToBitmap(palette, decoded);
    } catch (...) {
        d->DetachStream();
        throw;
    }
    d->DetachStream();
    // Only a complete image replaces what the picture held.
    Assign(decoded);
}

void TJPEGBitmap::SaveToStream(vcl::TStream& stream) {
    if (saveAsBitmap_) {
        vcl::TBitmap::SaveToStream(stream);
        return;
    }
    if (!DefaultCompressor) fallbackCompressor = std::make_unique<TJPEGStreamCompressor>(nullptr);
    TJPEGStreamCompressor* c = DefaultCompressor;
    saveCompressor_ = c;
    c->CompressBitmapToStream(*this, stream);
}

void TJPEGBitmap::SaveToFile(const std::string& fileName) {
    saveAsBitmap_ = !vcl::SameText(vcl::ExtractFileExt(fileName), ".jpg");
    try {
        // Written beside the target and renamed over it only when complete.
        vcl::TReplacingFileStream file(fileName);
        SaveToStream(file);
        file.Commit();
    } catch (...) {
        saveAsBitmap_ = false;
        throw;
    }
    saveAsBitmap_ = false;
}

void RegisterJPEGFormat() {
    vcl::TPicture::RegisterFileFormat("jpg", "JPEG Image",
                                      [] { return std::make_unique<TJPEGBitmap>(); });
}
