// Feeds arbitrary bytes to the stream decompressor, in true colour and through the quantizer.
// Declared sizes are not filtered: the decoder's own refusal of what the machine cannot hold is
// under test, as on a machine with FreeBytes free, and tools/fuzz runs it under a memory limit.
#include <jpegcodec/gxljpeg.h>

#include <win/DeviceCaps.h>
#include <win/Memory.h>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

// tools/fuzz's -malloc_limit_mb lies just above it: a larger block escaped the refusal.
constexpr uint64_t FreeBytes = uint64_t{64} << 20;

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
        std::vector<vcl::TPaletteEntry> palette;
        vcl::TBitmap bitmap;
        d.DecompressToBitmap(palette, bitmap);
    } catch (const vcl::Exception&) {
    }
    d.DetachStream();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    win::SetFreeSpaceOverride(FreeBytes);
    win::DisplayCaps trueColour;
    DecodeOnce(data, size, trueColour);
    win::DisplayCaps palette;
    palette.rasterCaps = win::RC_PALETTE;
    palette.numColors = 256;
    palette.bitsPixel = 8;
    DecodeOnce(data, size, palette);
    return 0;
}
