// Feeds arbitrary bytes to the stream decompressor, in true colour and through the quantizer.
#include "jpegcodec/gxljpeg.h"

#include "win/DeviceCaps.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

TJPEGStreamDecompressor& Decompressor() {
    static std::unique_ptr<TJPEGStreamDecompressor> d = [] {
        auto made = std::make_unique<TJPEGStreamDecompressor>(nullptr);
        made->OnWarning = [](const std::string&) {};
        made->OnJPEGComment = [](TJPEGBase*, const char*) {};
        return made;
    }();
    return *d;
}

void DecodeOnce(const uint8_t* data, size_t size, const win::DisplayCaps& caps) {
    win::SetDisplayCapsOverride(&caps);
    TJPEGStreamDecompressor& d = Decompressor();
    vcl::TMemoryStream stream(std::vector<uint8_t>(data, data + size));
    try {
        d.AttachStream(stream);
    } catch (const vcl::Exception&) {
        return;
    }
    try {
        // Huge declared sizes would only measure the allocator.
        const jpeg_decompress_struct& info = d.DecompressInfo();
        if (static_cast<uint64_t>(info.output_width) * info.output_height <= 4u << 20) {
            std::vector<vcl::TPaletteEntry> palette;
            vcl::TBitmap bitmap;
            d.DecompressToBitmap(palette, bitmap);
        }
    } catch (const vcl::Exception&) {
    }
    d.DetachStream();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    win::DisplayCaps trueColour;
    DecodeOnce(data, size, trueColour);
    win::DisplayCaps palette;
    palette.rasterCaps = win::RC_PALETTE;
    palette.numColors = 256;
    palette.bitsPixel = 8;
    DecodeOnce(data, size, palette);
    return 0;
}
