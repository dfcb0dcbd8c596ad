// The BMP layout the image store keeps, and reading any BMP back.
#include <gtest/gtest.h>

#include <vcl/BitmapFile.h>
#include <vcl/Graphics.h>
#include <vcl/SysUtils.h>

#include <QBuffer>
#include <QImage>

#include <tests/support/TestSupport.h>

#include <cstring>

using namespace vcl;

namespace {
uint32_t LE32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
uint16_t LE16(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}

std::vector<uint8_t> Save(TBitmap& bmp) {
    TMemoryStream s;
    bmp.SaveToStream(s);
    return s.Data();
}
} // namespace

TEST(BitmapFile, HeaderAndRowsFollowTheDepth) {
    struct Case {
        int depth, width, height;
        int fileBits;
        size_t colours, rowBytes;
    } cases[] = {
        {24, 3, 2, 24, 0, 12},         {32, 3, 2, 24, 0, 12}, {16, 5, 1, 24, 0, 16},
        {8, 5, 3, 8, 256, 8},          {4, 3, 2, 4, 16, 4},   {1, 33, 2, 1, 2, 8},
        {24, 1280, 1024, 24, 0, 3840},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.depth);
        TBitmap bmp(c.width, c.height, c.depth);
        std::vector<uint8_t> f = Save(bmp);
        size_t offBits = 54 + c.colours * 4;
        ASSERT_EQ(f.size(), offBits + c.rowBytes * c.height);
        EXPECT_EQ(f[0], 'B');
        EXPECT_EQ(f[1], 'M');
        EXPECT_EQ(LE32(f, 2), f.size());
        EXPECT_EQ(LE32(f, 10), offBits);
        EXPECT_EQ(LE32(f, 14), 40u);
        EXPECT_EQ(LE32(f, 18), static_cast<uint32_t>(c.width));
        EXPECT_EQ(LE32(f, 22), static_cast<uint32_t>(c.height));
        EXPECT_EQ(LE16(f, 26), 1);
        EXPECT_EQ(LE16(f, 28), c.fileBits);
        EXPECT_EQ(LE32(f, 30), 0u);
    }
    // A full 1280 x 1024 capture at 24 bits is 3,932,214 bytes.
    TBitmap screen(1280, 1024, 24);
    EXPECT_EQ(Save(screen).size(), 3932214u);
}

TEST(BitmapFile, PixelsAreStoredBottomUpInBlueGreenRed) {
    TBitmap bmp(2, 2, 24);
    // Top row: red, green; bottom row: blue, white (storage is B, G, R, X).
    const uint8_t top[] = {0, 0, 255, 0, 0, 255, 0, 0};
    const uint8_t bottom[] = {255, 0, 0, 0, 255, 255, 255, 0};
    std::memcpy(bmp.ScanLine(0), top, 8);
    std::memcpy(bmp.ScanLine(1), bottom, 8);
    std::vector<uint8_t> f = Save(bmp);
    const std::vector<uint8_t> rows = {255, 0, 0,   255, 255, 255, 0, 0, // bottom row first, padded
                                       0,   0, 255, 0,   255, 0,   0, 0};
    EXPECT_EQ(std::vector<uint8_t>(f.begin() + 54, f.end()), rows);

    TBitmap back;
    TMemoryStream in(f);
    back.LoadFromStream(in);
    EXPECT_EQ(back.PixelBits(), 24);
    EXPECT_EQ(back.Image().pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(back.Image().pixel(1, 1), qRgb(255, 255, 255));
}

TEST(BitmapFile, IndexedDepthsKeepTheirPaletteAndPackPixels) {
    TBitmap bmp(3, 1, 4);
    std::vector<TPaletteEntry> palette(16);
    palette[1] = {10, 20, 30};
    palette[15] = {200, 100, 50};
    bmp.SetPalette(palette);
    bmp.ScanLine(0)[0] = 1;
    bmp.ScanLine(0)[1] = 15;
    bmp.ScanLine(0)[2] = 1;
    std::vector<uint8_t> f = Save(bmp);
    // Table entries are blue, green, red, 0.
    EXPECT_EQ(std::vector<uint8_t>(f.begin() + 58, f.begin() + 62),
              (std::vector<uint8_t>{30, 20, 10, 0}));
    size_t row = 54 + 16 * 4;
    EXPECT_EQ(f[row], 0x1F);
    EXPECT_EQ(f[row + 1], 0x10);

    TBitmap back;
    TMemoryStream in(f);
    back.LoadFromStream(in);
    EXPECT_EQ(back.PixelBits(), 4);
    EXPECT_EQ(back.Image().pixel(1, 0), qRgb(200, 100, 50));
}

TEST(BitmapFile, EmptyBitmapWritesNothingAndGarbageIsRefused) {
    TBitmap empty;
    EXPECT_TRUE(Save(empty).empty());

    TBitmap bmp;
    for (std::vector<uint8_t> data : {std::vector<uint8_t>{}, std::vector<uint8_t>(100, 0x42),
                                      std::vector<uint8_t>{'B', 'M', 1, 2, 3}}) {
        TMemoryStream in(data);
        EXPECT_THROW(bmp.LoadFromStream(in), EInvalidGraphic);
    }
}

TEST(Picture, FormatsAreChosenByExtensionWithoutRegardToCase) {
    EXPECT_EQ(TPicture::FileFormatDescription("BMP"), "Bitmaps");
    EXPECT_EQ(TPicture::FileFormatDescription(".bmp"), "Bitmaps");
    TPicture picture;
    EXPECT_THROW(picture.LoadFromFile("/nonexistent/file.gif"), EInvalidGraphic);
    EXPECT_THROW(picture.LoadFromFile("/nonexistent/file.BMP"), EFOpenError);
    EXPECT_TRUE(picture.Empty());
}

namespace {
void Put16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(v & 0xFF);
    b.push_back(v >> 8);
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back((v >> (8 * i)) & 0xFF);
}

// A BMP file made by hand: file header, a Windows info header of headerSize bytes (its fields
// past the first 40 zero but for bit fields), then extra (masks after a 40-byte header, or
// colour entries, as many as it says it uses), then the rows as given.
struct HandMade {
    uint32_t headerSize = 40;
    int32_t width = 2, height = 1;
    uint16_t bits = 24;
    uint32_t compression = 0;
    std::vector<uint32_t> masks;   // red, green, blue for bit fields
    std::vector<uint32_t> colours; // 0x00RRGGBB entries
    std::vector<uint8_t> rows;

    // The headers and colours, with the rows to come at pixelOffset (0: right behind them).
    std::vector<uint8_t> Head(uint32_t pixelOffset = 0) const {
        std::vector<uint8_t> b;
        const uint32_t maskBytes = headerSize == 40 ? 4 * static_cast<uint32_t>(masks.size()) : 0;
        const uint32_t offset =
            pixelOffset ? pixelOffset
                        : 14 + headerSize + maskBytes + 4 * static_cast<uint32_t>(colours.size());
        b.push_back('B');
        b.push_back('M');
        Put32(b, offset + static_cast<uint32_t>(rows.size()));
        Put32(b, 0);
        Put32(b, offset);
        Put32(b, headerSize);
        Put32(b, static_cast<uint32_t>(width));
        Put32(b, static_cast<uint32_t>(height));
        Put16(b, 1);
        Put16(b, bits);
        Put32(b, compression);
        Put32(b, static_cast<uint32_t>(rows.size()));
        Put32(b, 0);
        Put32(b, 0);
        Put32(b, static_cast<uint32_t>(colours.size()));
        Put32(b, 0);
        for (uint32_t m : masks)
            Put32(b, m);
        b.resize(14 + headerSize + maskBytes, 0);
        for (uint32_t c : colours)
            Put32(b, c);
        return b;
    }
    std::vector<uint8_t> Bytes() const {
        std::vector<uint8_t> b = Head();
        b.insert(b.end(), rows.begin(), rows.end());
        return b;
    }
};

TBitmap Load(const std::vector<uint8_t>& bytes) {
    TBitmap bmp;
    TMemoryStream in(bytes);
    bmp.LoadFromStream(in);
    return bmp;
}

QRgb At(const TBitmap& bmp, int x, int y) {
    return bmp.Image().pixel(x, y) | 0xFF000000;
}

uint16_t Word(const TBitmap& bmp, int x, int y) {
    uint16_t v;
    std::memcpy(&v, bmp.ScanLine(y) + 2 * x, 2);
    return v;
}

// A sparse file: the bytes at the start, more bytes at an offset far behind.
void WriteSparse(const std::string& path, const std::vector<uint8_t>& head, int64_t at,
                 const std::vector<uint8_t>& tail) {
    TFileStream f(path, fmCreate);
    f.WriteBuffer(head.data(), head.size());
    f.SetPosition(at);
    f.WriteBuffer(tail.data(), tail.size());
    f.Close();
}
} // namespace

// Every layout read by the reader's own rows and by Qt's (RLE, OS/2), with the depth it gives.
TEST(BitmapFile, ReadsEveryLayoutWithTheDepthOfItsPixels) {
    const uint32_t Red = 0xFF0000, Green = 0x00FF00, White = 0xFFFFFF;
    struct Case {
        const char* name;
        HandMade file;
        int depth;
        QRgb left, right; // the top row's two pixels
    } cases[] = {
        {"24 bits bottom-up",
         {.height = 2, .rows = {0, 0, 255, 0, 255, 0, 0, 0, 255, 255, 255, 255, 255, 255, 0, 0}},
         24,
         qRgb(255, 255, 255),
         qRgb(255, 255, 255)},
        {"24 bits top-down",
         {.height = -2, .rows = {0, 0, 255, 0, 255, 0, 0, 0, 255, 255, 255, 255, 255, 255, 0, 0}},
         24,
         qRgb(255, 0, 0),
         qRgb(0, 255, 0)},
        {"32 bits",
         {.bits = 32, .rows = {0, 0, 255, 7, 255, 0, 0, 7}},
         32,
         qRgb(255, 0, 0),
         qRgb(0, 0, 255)},
        {"32 bits, bit fields",
         {.bits = 32,
          .compression = 3,
          .masks = {Red, Green, 0xFF},
          .rows = {0, 255, 0, 0, 1, 2, 3, 0}},
         32,
         qRgb(0, 255, 0),
         qRgb(3, 2, 1)},
        {"16 bits, 5-5-5",
         {.bits = 16, .rows = {0xFF, 0x7F, 0x00, 0x7C}},
         15,
         qRgb(255, 255, 255),
         qRgb(255, 0, 0)},
        {"16 bits, 5-6-5 bit fields",
         {.bits = 16,
          .compression = 3,
          .masks = {0xF800, 0x07E0, 0x1F},
          .rows = {0xFF, 0xFF, 0xE0, 0x07}},
         16,
         qRgb(255, 255, 255),
         qRgb(0, 255, 0)},
        {"16 bits, bit fields in a V4 header",
         {.headerSize = 108,
          .bits = 16,
          .compression = 3,
          .masks = {0x7C00, 0x03E0, 0x1F},
          .rows = {0x1F, 0x00, 0xE0, 0x03}},
         15,
         qRgb(0, 0, 255),
         qRgb(0, 255, 0)},
        {"8 bits, a short colour table",
         {.bits = 8, .colours = {Red, White}, .rows = {1, 0, 0, 0}},
         8,
         qRgb(255, 255, 255),
         qRgb(255, 0, 0)},
        {"4 bits",
         {.width = 3, .bits = 4, .colours = {0, Red, Green}, .rows = {0x12, 0x00, 0, 0}},
         4,
         qRgb(255, 0, 0),
         qRgb(0, 255, 0)},
        {"1 bit",
         {.width = 9, .bits = 1, .colours = {0, White}, .rows = {0x40, 0x80, 0, 0}},
         1,
         qRgb(0, 0, 0),
         qRgb(255, 255, 255)},
        {"24 bits, V5 header",
         {.headerSize = 124, .rows = {0, 255, 0, 255, 0, 0, 0, 0}},
         24,
         qRgb(0, 255, 0),
         qRgb(0, 0, 255)},
        // Run-length coded: two pixels of index 1, end of bitmap.
        {"RLE8",
         {.bits = 8, .compression = 1, .colours = {0, Green}, .rows = {2, 1, 0, 1}},
         8,
         qRgb(0, 255, 0),
         qRgb(0, 255, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TBitmap bmp = Load(c.file.Bytes());
        EXPECT_EQ(bmp.PixelBits(), c.depth);
        EXPECT_EQ(bmp.Width(), c.file.width);
        EXPECT_EQ(At(bmp, 0, 0), c.left);
        EXPECT_EQ(At(bmp, 1, 0), c.right);
    }

    // OS/2's core header: 12 bytes, 16-bit sizes, three-byte colour entries.
    const std::vector<uint8_t> os2 = {'B', 'M', 0,   0,   0,  0, 0,  0, 0, 0,
                                      26,  0,   0,   0,   12, 0, 0,  0, // file header, header size
                                      2,   0,   1,   0,   1,  0, 24, 0, // 2 x 1, one plane, 24 bits
                                      0,   0,   255, 255, 0,  0, 0,  0}; // red, blue, padding
    TBitmap core = Load(os2);
    EXPECT_EQ(core.PixelBits(), 24);
    EXPECT_EQ(At(core, 0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(At(core, 1, 0), qRgb(0, 0, 255));
}

// 5-5-5 pixels stay 5-5-5, so that a complement is a complement (issue: white became 0,4,0).
TEST(BitmapFile, SixteenBitPixelsKeepTheFilesLayout) {
    HandMade file{.bits = 16, .rows = {0xFF, 0xFF, 0x00, 0x7C}};
    TBitmap bmp = Load(file.Bytes());
    EXPECT_EQ(Word(bmp, 0, 0), 0x7FFF) << "the unused top bit is no part of the pixel";
    EXPECT_EQ(Word(bmp, 1, 0), 0x7C00);
    std::vector<uint8_t> saved = Save(bmp);
    EXPECT_EQ(LE16(saved, 28), 24);
    EXPECT_EQ(std::vector<uint8_t>(saved.begin() + 54, saved.begin() + 60),
              (std::vector<uint8_t>{255, 255, 255, 0, 0, 255}));
}

TEST(BitmapFile, AFileEndingBeforeItsPixelsIsInvalid) {
    HandMade file{.width = 3, .height = 3, .rows = std::vector<uint8_t>(36, 0x80)};
    const std::vector<uint8_t> whole = file.Bytes();
    // The last row's padding may be missing; a pixel may not, nor any header byte.
    Load(std::vector<uint8_t>(whole.begin(), whole.end() - 3));
    for (size_t cut : {size_t{4}, size_t{12}, whole.size() - 30, whole.size() - 60}) {
        SCOPED_TRACE(cut);
        EXPECT_THROW(Load(std::vector<uint8_t>(whole.begin(), whole.end() - cut)), EInvalidGraphic);
    }
    HandMade paletted{.bits = 8, .colours = std::vector<uint32_t>(256, 0), .rows = {1, 2, 0, 0}};
    const std::vector<uint8_t> p = paletted.Bytes();
    EXPECT_THROW(Load(std::vector<uint8_t>(p.begin(), p.begin() + 54 + 100)), EInvalidGraphic);
}

// Offsets are 64 bits: sizes past 2 and 4 GiB come out exactly.
TEST(BitmapFile, LayoutArithmeticPassesTwoGigabytes) {
    struct Case {
        int32_t width, height;
        uint16_t bits;
        uint64_t rowBytes, pixelEnd;
    } cases[] = {
        {30000, 30000, 24, 90000, 54 + 90000ull * 29999 + 90000},
        {32767, 32767, 32, 131068, 54 + 131068ull * 32766 + 131068},
        {2147483647, 1, 24, 6442450944ull, 54 + 6442450941ull},
        {2147483647, -2147483647, 32, 8589934588ull,
         54 + 8589934588ull * 2147483646ull + 8589934588ull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        HandMade file{.width = c.width, .height = c.height, .bits = c.bits};
        const std::vector<uint8_t> head = file.Bytes();
        TBitmapFileLayout layout;
        ASSERT_TRUE(UncompressedLayout(head.data(), head.size(), layout));
        EXPECT_EQ(layout.RowBytes, c.rowBytes);
        EXPECT_EQ(layout.PixelEnd(), c.pixelEnd);
    }
}

TEST(BitmapFile, RowsLyingBeyondTwoGigabytesAreRead) {
    testing_support::TempDir dir;
    const std::string path = dir / "far.bmp";
    const int64_t far = int64_t{3} << 30;
    HandMade file{.height = 1};
    WriteSparse(path, file.Head(static_cast<uint32_t>(far)), far, {0, 0, 255, 255, 255, 255, 0, 0});
    TPicture picture;
    picture.LoadFromFile(path);
    ASSERT_NE(picture.Bitmap(), nullptr);
    EXPECT_EQ(At(*picture.Bitmap(), 0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(At(*picture.Bitmap(), 1, 0), qRgb(255, 255, 255));
}

// A complete file whose picture no machine holds: lack of memory, never a bad file.
TEST(BitmapFile, APictureTooBigForTheMachineIsOutOfMemory) {
    testing_support::TempDir dir;
    const std::string path = dir / "huge.bmp";
    HandMade file{.width = 2147483647, .height = 1};
    WriteSparse(path, file.Bytes(), 54 + 6442450941ll - 1, {0});
    TPicture picture;
    try {
        picture.LoadFromFile(path);
        FAIL() << "loaded";
    } catch (const EInvalidGraphic&) {
        FAIL() << "called invalid";
    } catch (const EOutOfMemory& e) {
        EXPECT_EQ(e.Message(), "Out of memory");
    }
}

// Qt's reader refuses pictures above its allocation limit (128 MiB); a valid one is read all the
// same. 4-4-4 bit fields are left to Qt, which decodes them to four bytes a pixel.
TEST(BitmapFile, APictureAboveQtsAllocationLimitIsRead) {
    HandMade file{.width = 8192,
                  .height = 4200,
                  .bits = 16,
                  .compression = 3,
                  .masks = {0x0F00, 0x00F0, 0x000F}};
    file.rows.assign(size_t{8192} * 2 * 4200, 0);
    file.rows[size_t{8192} * 2 * 4199] = 0xF0; // the top row's first pixel is green
    TBitmap bmp = Load(file.Bytes());
    EXPECT_EQ(bmp.Width(), 8192);
    EXPECT_EQ(bmp.Height(), 4200);
    EXPECT_EQ(qRed(At(bmp, 0, 0)), 0);
    EXPECT_GE(qGreen(At(bmp, 0, 0)), 0xE0) << "Qt widens 4 bits to about 8";

    // Run-length codes can declare any size in a few bytes: beyond what an edit can make is
    // lack of memory, not a damaged file.
    HandMade rle{.width = 16385, .height = 8192, .bits = 8, .compression = 1, .rows = {0, 1}};
    EXPECT_THROW(Load(rle.Bytes()), EOutOfMemory);
}

TEST(BitmapFile, WritesInLargePieces) {
    struct CountingStream : TMemoryStream {
        size_t Write(const void* buffer, size_t count) override {
            ++writes;
            return TMemoryStream::Write(buffer, count);
        }
        int writes = 0;
    };
    struct Case {
        int width, height, depth, writes;
    } cases[] = {
        {1280, 1024, 24, 1}, // a full-screen capture, 3.9 MB
        {1280, 1024, 16, 1},
        {1280, 1024, 8, 1},
        {4000, 3000, 24, 9}, // 36 MB in pieces of 4 MiB
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width + c.depth);
        TBitmap bmp(c.width, c.height, c.depth);
        CountingStream s;
        bmp.SaveToStream(s);
        EXPECT_EQ(s.writes, c.writes);
        TBitmap back = Load(s.Data());
        EXPECT_EQ(back.Height(), c.height);
    }
}
