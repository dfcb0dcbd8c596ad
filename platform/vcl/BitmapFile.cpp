#include "BitmapFile.h"

#include "Canvas.h"
#include "Graphics.h"
#include "SysUtils.h"

#include <win/Memory.h>

#include <QIODevice>
#include <QImageReader>

#include <algorithm>
#include <cstring>
#include <exception>
#include <limits>
#include <vector>

namespace vcl {

namespace {
const char* const InvalidText = "Bitmap image is not valid";

constexpr uint32_t BI_RGB = 0, BI_BITFIELDS = 3;
// Pieces of this size go to each write call, so a capture is a handful of writes.
constexpr size_t WritePiece = size_t{4} << 20;

uint32_t LE32(const uint8_t* b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
uint16_t LE16(const uint8_t* b, size_t at) {
    return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}
void PutLE16(uint8_t* b, uint16_t v) {
    b[0] = v & 0xFF;
    b[1] = v >> 8;
}
void PutLE32(uint8_t* b, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[i] = (v >> (8 * i)) & 0xFF;
}

bool IsWindowsInfoHeader(uint32_t size) {
    return size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

// The depth for bit fields this reader takes, 0 for the others.
int BitFieldsDepth(int bitCount, uint32_t red, uint32_t green, uint32_t blue) {
    if (bitCount == 16 && red == 0x7C00 && green == 0x03E0 && blue == 0x001F) return 15;
    if (bitCount == 16 && red == 0xF800 && green == 0x07E0 && blue == 0x001F) return 16;
    if (bitCount == 32 && red == 0xFF0000 && green == 0xFF00 && blue == 0xFF) return 32;
    return 0;
}

uint64_t SaturatingAdd(uint64_t a, uint64_t b) {
    return a > std::numeric_limits<uint64_t>::max() - b ? std::numeric_limits<uint64_t>::max()
                                                        : a + b;
}

// Widens one file row, read into the start of its scan line, to the bitmap's storage in place:
// from the last pixel back, so no source byte is overwritten before it is used.
void WidenRow(uint8_t* line, int width, const TBitmapFileLayout& layout) {
    switch (layout.BitCount) {
    case 1:
        for (int x = width - 1; x >= 0; --x)
            line[x] = (line[x / 8] >> (7 - x % 8)) & 1;
        break;
    case 4:
        for (int x = width - 1; x >= 0; --x)
            line[x] = x % 2 ? line[x / 2] & 0x0F : line[x / 2] >> 4;
        break;
    case 16:
        // The top bit is no part of a 5-5-5 pixel.
        if (layout.Depth == 15)
            for (int x = 0; x < width; ++x)
                line[2 * x + 1] &= 0x7F;
        break;
    case 24:
        for (int x = width - 1; x >= 0; --x) {
            uint8_t* to = line + 4 * static_cast<size_t>(x);
            const uint8_t* from = line + 3 * static_cast<size_t>(x);
            to[2] = from[2];
            to[1] = from[1];
            to[0] = from[0];
            to[3] = 0xFF;
        }
        break;
    case 32:
        for (int x = 0; x < width; ++x)
            line[4 * static_cast<size_t>(x) + 3] = 0xFF;
        break;
    default: // 8 bits: one index a byte, as stored
        break;
    }
}

// The pixels the headers declare, 0 when they give no size.
uint64_t DeclaredPixels(const uint8_t* head, size_t size) {
    if (size < 26) return 0;
    const uint32_t headerSize = LE32(head, 14);
    if (headerSize == 12) return uint64_t{LE16(head, 18)} * LE16(head, 20);
    if (headerSize < 16) return 0;
    const auto side = [&](size_t at) {
        const int64_t v = static_cast<int32_t>(LE32(head, at));
        return static_cast<uint64_t>(v < 0 ? -v : v);
    };
    return side(18) * side(22);
}

// Qt's reader over our stream, for the kinds this reader leaves to it.
class TStreamDevice : public QIODevice {
  public:
    TStreamDevice(TStream& stream) : stream_(stream), start_(stream.Position()) {
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return false; }
    qint64 size() const override { return size_; }
    bool seek(qint64 pos) override {
        if (!QIODevice::seek(pos)) return false;
        return Guard([&] { stream_.SetPosition(start_ + pos); });
    }
    // An error of the stream, kept while Qt's frames are left: exceptions never cross them.
    void RethrowError() {
        if (error_) std::rethrow_exception(error_);
    }

  protected:
    qint64 readData(char* data, qint64 maxSize) override {
        qint64 got = -1;
        Guard([&] { got = static_cast<qint64>(stream_.Read(data, static_cast<size_t>(maxSize))); });
        return got;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

  private:
    template <class F> bool Guard(F&& f) {
        try {
            f();
            return true;
        } catch (...) {
            if (!error_) error_ = std::current_exception();
            return false;
        }
    }

    TStream& stream_;
    int64_t start_;
    qint64 size_ = stream_.Size() - start_;
    std::exception_ptr error_;
};

// RLE, OS/2 headers and unusual bit fields, through Qt's reader. Its allocation limit is raised
// for a picture the machine can hold, so that a valid large file is never taken for a bad one.
// Run-length codes can declare any size in a few bytes: these kinds are held to the edits' limit.
void ReadThroughQt(TStream& stream, const uint8_t* head, size_t size, TBitmap& bitmap) {
    const uint64_t pixels = DeclaredPixels(head, size);
    const uint64_t declared = pixels * 4;
    const uint64_t available = win::GetFreeSpace(0);
    if (pixels > MaxBitmapPixels || (available != 0 && declared > available)) throw EOutOfMemory();
    const int limit = QImageReader::allocationLimit();
    const uint64_t needed = declared / (1 << 20) + 1;
    if (limit != 0 && needed > static_cast<uint64_t>(limit))
        QImageReader::setAllocationLimit(
            static_cast<int>(std::min<uint64_t>(needed, std::numeric_limits<int>::max())));
    TStreamDevice device(stream);
    QImageReader reader(&device, "bmp");
    QImage image = reader.read();
    QImageReader::setAllocationLimit(limit);
    device.RethrowError();
    if (image.isNull()) throw EInvalidGraphic(InvalidText);
    const int bitCount = LE32(head, 14) == 12 ? LE16(head, 24) : LE16(head, 28);
    const int depth =
        bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 32 ? bitCount : 24;
    bitmap = TBitmap::FromImage(image, depth);
}
} // namespace

uint64_t TBitmapFileLayout::PixelEnd() const {
    if (Height <= 0) return PixelOffset;
    const uint64_t rows = static_cast<uint64_t>(Height) - 1;
    const uint64_t lastRow = (static_cast<uint64_t>(Width) * BitCount + 7) / 8;
    if (RowBytes != 0 && rows > std::numeric_limits<uint64_t>::max() / RowBytes)
        return std::numeric_limits<uint64_t>::max();
    return SaturatingAdd(SaturatingAdd(PixelOffset, rows * RowBytes), lastRow);
}

bool UncompressedLayout(const uint8_t* head, size_t size, TBitmapFileLayout& layout) {
    if (size < 18 || head[0] != 'B' || head[1] != 'M') throw EInvalidGraphic(InvalidText);
    const uint32_t headerSize = LE32(head, 14);
    if (!IsWindowsInfoHeader(headerSize)) return false;
    if (size < 14 + 40) throw EInvalidGraphic(InvalidText);
    const int32_t width = static_cast<int32_t>(LE32(head, 18));
    const int32_t height = static_cast<int32_t>(LE32(head, 22));
    const int bitCount = LE16(head, 28);
    const uint32_t compression = LE32(head, 30);
    const uint32_t colourCount = LE32(head, 46);
    if (width <= 0 || height == 0 || height == std::numeric_limits<int32_t>::min())
        throw EInvalidGraphic(InvalidText);

    int depth;
    uint64_t tableOffset = 14 + headerSize;
    if (compression == BI_RGB) {
        switch (bitCount) {
        case 1:
        case 4:
        case 8:
        case 24:
        case 32:
            depth = bitCount;
            break;
        case 16: // uncompressed 16-bit pixels are 5-5-5
            depth = 15;
            break;
        default:
            return false;
        }
    } else if (compression == BI_BITFIELDS) {
        if (size < 14 + 40 + 12) throw EInvalidGraphic(InvalidText);
        // The three masks follow a 40-byte header and open the larger ones: at 54 either way.
        depth = BitFieldsDepth(bitCount, LE32(head, 54), LE32(head, 58), LE32(head, 62));
        if (depth == 0) return false;
        if (headerSize == 40) tableOffset += 12;
    } else {
        return false;
    }

    layout.Width = width;
    layout.Height = height < 0 ? -height : height;
    layout.TopDown = height < 0;
    layout.BitCount = bitCount;
    layout.Depth = depth;
    const uint32_t tableRoom = bitCount <= 8 ? 1u << bitCount : 0;
    layout.Colours = colourCount == 0 ? tableRoom : std::min(colourCount, tableRoom);
    layout.ColourTableOffset = tableOffset;
    // Some writers leave the offset at 0: the rows then follow the colour table.
    layout.PixelOffset = std::max<uint64_t>(LE32(head, 10), tableOffset + 4 * layout.Colours);
    layout.RowBytes = (static_cast<uint64_t>(width) * bitCount + 31) / 32 * 4;
    return true;
}

void ReadBitmapFile(TStream& stream, TBitmap& bitmap) {
    const int64_t start = stream.Position();
    const uint64_t size = static_cast<uint64_t>(std::max<int64_t>(stream.Size() - start, 0));
    uint8_t head[BitmapHeadBytes] = {};
    const size_t got =
        stream.Read(head, static_cast<size_t>(std::min<uint64_t>(size, sizeof head)));
    TBitmapFileLayout layout;
    if (!UncompressedLayout(head, got, layout)) {
        stream.SetPosition(start);
        ReadThroughQt(stream, head, got, bitmap);
        return;
    }
    if (layout.PixelEnd() > size) throw EInvalidGraphic(InvalidText);

    TBitmap result(layout.Width, layout.Height, layout.Depth);
    if (layout.Colours != 0) {
        std::vector<uint8_t> table(4 * size_t{layout.Colours});
        stream.SetPosition(start + static_cast<int64_t>(layout.ColourTableOffset));
        if (stream.Read(table.data(), table.size()) != table.size())
            throw EInvalidGraphic(InvalidText);
        std::vector<TPaletteEntry> palette(layout.Colours);
        for (size_t i = 0; i < palette.size(); ++i)
            palette[i] = {table[4 * i + 2], table[4 * i + 1], table[4 * i]};
        result.SetPalette(palette);
    }

    // Each row is read straight into its scan line, which is at least as long as the file's row.
    stream.SetPosition(start + static_cast<int64_t>(layout.PixelOffset));
    const size_t pixelBytes = (static_cast<size_t>(layout.Width) * layout.BitCount + 7) / 8;
    for (int32_t row = 0; row < layout.Height; ++row) {
        const int y = layout.TopDown ? row : layout.Height - 1 - row;
        uint8_t* line = result.ScanLine(y);
        const bool last = row == layout.Height - 1;
        const size_t want = last ? pixelBytes : static_cast<size_t>(layout.RowBytes);
        if (stream.Read(line, want) != want) throw EInvalidGraphic(InvalidText);
        WidenRow(line, layout.Width, layout);
    }
    bitmap = std::move(result);
}

void WriteBitmapFile(const TBitmap& bitmap, TStream& stream) {
    if (bitmap.Empty()) return;
    const int w = bitmap.Width(), h = bitmap.Height();
    const int depth = bitmap.PixelBits();
    const int bits = depth == 15 || depth == 16 || depth == 32 ? 24 : depth;
    const size_t rowBytes = ((static_cast<size_t>(w) * bits + 31) / 32) * 4;
    const size_t colours = bits < 24 ? (size_t{1} << bits) : 0;
    const size_t offBits = 14 + 40 + colours * 4;
    const size_t imageBytes = rowBytes * static_cast<size_t>(h);
    if (offBits + imageBytes > 0xFFFFFFFFu) throw EInvalidGraphic("Bitmap too large");

    // The header and the rows go out through one buffer of a few megabytes.
    std::vector<uint8_t> piece(std::max(WritePiece, offBits + rowBytes));
    uint8_t* head = piece.data();
    std::fill(head, head + offBits, 0);
    head[0] = 'B';
    head[1] = 'M';
    PutLE32(head + 2, static_cast<uint32_t>(offBits + imageBytes));
    PutLE32(head + 10, static_cast<uint32_t>(offBits));
    PutLE32(head + 14, 40);
    PutLE32(head + 18, static_cast<uint32_t>(w));
    PutLE32(head + 22, static_cast<uint32_t>(h));
    PutLE16(head + 26, 1);
    PutLE16(head + 28, static_cast<uint16_t>(bits));
    PutLE32(head + 34, static_cast<uint32_t>(imageBytes));
    const std::vector<TPaletteEntry> palette = bitmap.Palette();
    for (size_t i = 0; i < colours && i < palette.size(); ++i) {
        uint8_t* entry = head + 54 + i * 4;
        entry[0] = palette[i].Blue;
        entry[1] = palette[i].Green;
        entry[2] = palette[i].Red;
    }
    size_t used = offBits;

    // 15- and 16-bit pixels are widened through Qt, a band of rows at a time.
    const bool widen = depth == 15 || depth == 16;
    const int bandRows = static_cast<int>(std::max<size_t>(1, WritePiece / rowBytes));
    QImage band;
    int bandTop = h;
    for (int y = h - 1; y >= 0; --y) {
        const uint8_t* s;
        if (widen) {
            if (y < bandTop) {
                bandTop = std::max(0, y - bandRows + 1);
                band = bitmap.Image()
                           .copy(0, bandTop, w, y - bandTop + 1)
                           .convertToFormat(QImage::Format_RGB32);
                if (band.isNull()) throw EOutOfMemory();
            }
            s = band.constScanLine(y - bandTop);
        } else {
            s = bitmap.ScanLine(y);
        }
        if (piece.size() - used < rowBytes) {
            stream.WriteBuffer(piece.data(), used);
            used = 0;
        }
        uint8_t* row = piece.data() + used;
        std::fill(row, row + rowBytes, 0);
        if (bits == 24) {
            for (int x = 0; x < w; ++x)
                std::memcpy(row + 3 * static_cast<size_t>(x), s + 4 * static_cast<size_t>(x), 3);
        } else if (bits == 8) {
            std::memcpy(row, s, static_cast<size_t>(w));
        } else if (bits == 4) {
            for (int x = 0; x < w; ++x)
                row[x / 2] |= (s[x] & 0x0F) << (x % 2 ? 0 : 4);
        } else {
            for (int x = 0; x < w; ++x)
                if (s[x] & 1) row[x / 8] |= 0x80 >> (x % 8);
        }
        used += rowBytes;
    }
    stream.WriteBuffer(piece.data(), used);
}

} // namespace vcl
