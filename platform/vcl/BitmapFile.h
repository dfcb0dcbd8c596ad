// The BMP file format: the layout the image store keeps, and reading BMP files back.
#pragma once

#include "Classes.h"

#include <cstddef>
#include <cstdint>

namespace vcl {

class TBitmap;

// Where the parts of an uncompressed BMP file lie, as its headers give them. Offsets count from
// the file's first byte and are 64 bits wide: files may pass 2 and 4 GiB.
struct TBitmapFileLayout {
    int32_t Width = 0;
    int32_t Height = 0; // rows, whichever way they are stored
    bool TopDown = false;
    int BitCount = 0; // bits a pixel in the file: 1, 4, 8, 16, 24 or 32
    int Depth = 0;    // the bitmap's depth: 15 for 5-5-5 pixels, 16 for 5-6-5
    uint32_t Colours = 0;
    uint64_t ColourTableOffset = 0;
    uint64_t PixelOffset = 0;
    uint64_t RowBytes = 0; // one stored row with its padding to four bytes

    // Just past the last pixel byte: the last row's padding may be missing. Saturates where
    // the declared size passes any file's.
    uint64_t PixelEnd() const;
};

// The headers' bytes the reader looks at: file header, the largest info header, bit fields.
constexpr size_t BitmapHeadBytes = 14 + 124 + 12;

// True with the layout filled in when the headers describe rows this reader decodes itself:
// Windows info headers, uncompressed or with the common bit fields. False for the other kinds
// (RLE, OS/2 headers, unusual bit fields). Raises EInvalidGraphic for headers that are no BMP.
bool UncompressedLayout(const uint8_t* head, size_t size, TBitmapFileLayout& layout);

// Reads a BMP file from the stream's position. Undecodable contents, a file that ends before
// its pixels do among them, raise EInvalidGraphic; a picture the machine cannot hold raises
// EOutOfMemory; errors of the stream pass as they are.
void ReadBitmapFile(TStream& stream, TBitmap& bitmap);
// Writes the store's layout: 16 and 32 bits as 24, a colour table below 24 bits, bottom-up rows
// padded to four bytes, in large pieces. An empty bitmap writes nothing.
void WriteBitmapFile(const TBitmap& bitmap, TStream& stream);

} // namespace vcl
