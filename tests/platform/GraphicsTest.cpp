// The BMP layout the image store keeps, and reading any BMP back.
#include <gtest/gtest.h>

#include <vcl/Graphics.h>
#include <vcl/SysUtils.h>

#include <QBuffer>
#include <QImage>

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
