// Metafiles: the size from the placeable header or the window extent, the records of ordinary
// clip-art drawn, damaged files and files that ask too much refused.
#include <gtest/gtest.h>

#include <tests/support/TestSupport.h>
#include <tests/support/WmfWriter.h>

#include <vcl/Graphics.h>
#include <vcl/Metafile.h>
#include <vcl/SysUtils.h>

#include <cstdint>
#include <vector>

#include <QPainter>

using namespace vcl;

namespace {
using WMF = testing_support::WmfWriter;

QRgb Rgb(int r, int g, int b) {
    return qRgb(r, g, b);
}
} // namespace

TEST(Metafile, DrawsTheCommonRecordsAtTheFramesSize) {
    testing_support::TempDir dir;
    WMF wmf;
    wmf.Placeable(0, 0, 200, 100, 192) // 200 x 100 units at 192 a inch: 100 x 50 pixels
        .Header()
        .Record(0x02FC, {0, 0x00FF, 0x0000, 0}) // solid red brush
        .Record(0x012D, {0})
        .Record(0x02FA, {5, 0, 0, 0, 0}) // no pen
        .Record(0x012D, {1})
        .Record(0x041B, {100, 100, 0, 0})          // the left half
        .Record(0x02FA, {0, 4, 0, 0xFF00, 0x0000}) // green pen, 2 pixels wide
        .Record(0x012D, {2})
        .Record(0x0214, {50, 150}) // move to 150,50
        .Record(0x0213, {50, 198})
        .End();
    testing_support::WriteFileBytes(dir / "a.wmf", wmf.bytes_);
    TPicture picture;
    picture.LoadFromFile(dir / "a.wmf");
    ASSERT_NE(dynamic_cast<TMetafile*>(picture.Graphic()), nullptr);
    EXPECT_EQ(picture.Width(), 100);
    EXPECT_EQ(picture.Height(), 50);
    QImage image = picture.Graphic()->ToImage();
    ASSERT_EQ(image.size(), QSize(100, 50));
    EXPECT_EQ(image.pixel(20, 25), Rgb(255, 0, 0));
    EXPECT_EQ(image.pixel(60, 10), Rgb(255, 255, 255));
    EXPECT_EQ(image.pixel(85, 25), Rgb(0, 255, 0));
}

TEST(Metafile, WithoutThePlaceableHeaderTheWindowExtentGivesTheSize) {
    testing_support::TempDir dir;
    WMF wmf;
    wmf.Header().Record(0x020B, {10, 20}).Record(0x020C, {30, 40}).End();
    testing_support::WriteFileBytes(dir / "b.wmf", wmf.bytes_);
    TPicture picture;
    picture.LoadFromFile(dir / "b.wmf");
    EXPECT_EQ(picture.Width(), 40);
    EXPECT_EQ(picture.Height(), 30);
}

TEST(Metafile, DamagedFilesAreRefused) {
    testing_support::TempDir dir;
    WMF sizeless;
    sizeless.Header().End();
    WMF overlong;
    overlong.Placeable(0, 0, 10, 10, 96).Header().Words({200, 0, 0x041B, 1, 2});
    WMF zeroInch;
    zeroInch.Placeable(0, 0, 10, 10, 0).Header().End();
    WMF notOne;
    notOne.Words({7, 7, 7, 7, 7, 7, 7, 7, 7, 7});
    for (WMF* bad : {&sizeless, &overlong, &zeroInch, &notOne}) {
        testing_support::WriteFileBytes(dir / "bad.wmf", bad->bytes_);
        TPicture picture;
        EXPECT_THROW(picture.LoadFromFile(dir / "bad.wmf"), EInvalidGraphic);
        EXPECT_TRUE(picture.Empty());
    }
    // A record whose points reach past its end draws what came before it.
    WMF shortPolygon;
    shortPolygon.Placeable(0, 0, 10, 10, 96).Header().Record(0x0324, {1000, 1, 2}).End();
    testing_support::WriteFileBytes(dir / "short.wmf", shortPolygon.bytes_);
    TPicture picture;
    picture.LoadFromFile(dir / "short.wmf");
    EXPECT_EQ(picture.Graphic()->ToImage().size(), QSize(10, 10));
}

namespace {
// Loaded from the bytes as the viewer loads a file.
std::unique_ptr<TMetafile> Load(const WMF& wmf) {
    auto metafile = std::make_unique<TMetafile>();
    TMemoryStream stream(wmf.bytes_);
    metafile->LoadFromStream(stream);
    return metafile;
}

// A packed bitmap of one row: 24-bit pixels given as 0xRRGGBB, left to right.
std::vector<uint8_t> Dib(std::initializer_list<uint32_t> row) {
    std::vector<uint8_t> dib(40, 0);
    auto put = [&](size_t at, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            dib[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    put(0, 40, 4);
    put(4, static_cast<uint32_t>(row.size()), 4);
    put(8, 1, 4);
    put(12, 1, 2);
    put(14, 24, 2);
    for (uint32_t rgb : row)
        dib.insert(dib.end(), {static_cast<uint8_t>(rgb), static_cast<uint8_t>(rgb >> 8),
                               static_cast<uint8_t>(rgb >> 16)});
    while (dib.size() % 4)
        dib.push_back(0);
    return dib;
}

constexpr int SRCCOPY_LOW = 0x0020, SRCCOPY_HIGH = 0x00CC;
} // namespace

TEST(Metafile, DrawsTheRecordsOfOrdinaryClipArtAtTheLogicalScale) {
    // 300 x 300 units at 192 an inch: 150 x 150 pixels, two units a pixel.
    WMF wmf;
    wmf.Placeable(0, 0, 300, 300, 192)
        .Header()
        .Record(0x02FC, {0, 0x00FF, 0x0000, 0}) // red brush, slot 0
        .Record(0x02FA, {5, 0, 0, 0, 0})        // no pen, slot 1
        .Record(0x012D, {0})
        .Record(0x012D, {1})
        .Record(0x081A, {0, 40, 40, 80, 80, 80, 0, 0})       // pie: 3 to 12 o'clock
        .Record(0x0830, {40, 100, 40, 180, 80, 180, 0, 100}) // chord: the upper half
        .Record(0x061C, {40, 40, 80, 280, 0, 200})           // round corners 20 units
        .Record(0x0F43, {SRCCOPY_LOW, SRCCOPY_HIGH, 0, 1, 2, 0, 0, 40, 80, 100, 0},
                Dib({0x0000FF, 0xFFFF00}))
        .Record(0x0B41, {SRCCOPY_LOW, SRCCOPY_HIGH, 1, 2, 0, 0, 40, 80, 100, 100},
                Dib({0x0000FF, 0xFFFF00}))
        // A font 40 units high, bold, in slot 2; green text at the top left of 0,200.
        .Record(0x02FB,
                {-40, 0, 0, 0, 700, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})
        .Record(0x012D, {2})
        .Record(0x0209, {0xFF00, 0x0000})
        .Record(0x0521, {2, 'H' | 'H' << 8, 200, 0})
        // The opaque box of an ExtTextOut without text, in the background colour.
        .Record(0x0201, {0xFFFF, 0x0000})
        .Record(0x0A32, {200, 200, 0, 2, 200, 200, 280, 240})
        // A blue brush chosen between SaveDC and RestoreDC leaves the red one afterwards.
        .Record(0x001E, {})
        .Record(0x02FC, {0, 0x0000, 0x00FF, 0})
        .Record(0x012D, {3})
        .Record(0x0127, {static_cast<uint16_t>(-1)})
        .Record(0x041B, {140, 280, 100, 200})
        .End();
    std::unique_ptr<TMetafile> metafile = Load(wmf);
    const QImage image = metafile->ToImage();
    ASSERT_EQ(image.size(), QSize(150, 150));
    struct Spot {
        const char* what;
        int x, y;
        QRgb colour;
    } spots[] = {
        {"pie, upper right", 30, 10, Rgb(255, 0, 0)},
        {"pie, lower left", 10, 30, Rgb(255, 255, 255)},
        {"chord, upper half", 70, 10, Rgb(255, 0, 0)},
        {"chord, lower half", 70, 30, Rgb(255, 255, 255)},
        {"round rectangle", 120, 20, Rgb(255, 0, 0)},
        {"its round corner", 101, 1, Rgb(255, 255, 255)},
        {"StretchDIB, left", 5, 60, Rgb(0, 0, 255)},
        {"StretchDIB, right", 35, 60, Rgb(255, 255, 0)},
        {"DIBStretchBlt, left", 55, 60, Rgb(0, 0, 255)},
        {"DIBStretchBlt, right", 85, 60, Rgb(255, 255, 0)},
        {"rectangle after RestoreDC", 120, 60, Rgb(255, 0, 0)},
        {"ExtTextOut's opaque box", 120, 110, Rgb(255, 255, 0)},
        {"above the text", 10, 95, Rgb(255, 255, 255)},
    };
    for (const Spot& s : spots)
        EXPECT_EQ(image.pixel(s.x, s.y), s.colour) << s.what;
    // The text: green, about 20 pixels high, below its top.
    QRect green;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (QColor(image.pixel(x, y)).green() > 200 && QColor(image.pixel(x, y)).red() < 80)
                green |= QRect(x, y, 1, 1);
    EXPECT_GE(green.top(), 100) << "text above its top";
    EXPECT_NEAR(green.height(), 15, 5) << "text not at the logical scale";
    EXPECT_GT(green.width(), 15);
}

TEST(Metafile, ObjectsTakeTheLowestFreeSlot) {
    WMF wmf;
    wmf.Placeable(0, 0, 10, 10, 96)
        .Header()
        .Record(0x00F7, {0x300, 0})             // a palette holds slot 0
        .Record(0x02FC, {0, 0x00FF, 0x0000, 0}) // red, slot 1
        .Record(0x02FC, {0, 0xFF00, 0x0000, 0}) // green, slot 2
        .Record(0x01F0, {1})
        .Record(0x02FC, {0, 0x0000, 0x00FF, 0}) // blue, into slot 1 again
        .Record(0x012D, {1})
        .Record(0x012D, {0}) // the palette changes no brush
        .Record(0x041B, {10, 10, 0, 0})
        .End();
    EXPECT_EQ(Load(wmf)->ToImage().pixel(5, 5), Rgb(0, 0, 255));
}

TEST(Metafile, AHugeFrameIsDrawnAtTheSizesItIsShownAt) {
    // 34 bytes asking for 32767 x 32767 pixels.
    WMF wmf;
    wmf.Header()
        .Record(0x020C, {32767, 32767})
        .Record(0x02FC, {0, 0x00FF, 0x0000, 0})
        .Record(0x012D, {0})
        .Record(0x041B, {32767, 32767, 0, 0})
        .End();
    std::unique_ptr<TMetafile> metafile = Load(wmf);
    EXPECT_EQ(metafile->Width(), 32767);
    EXPECT_EQ(metafile->ToImage().size(), QSize(1024, 1024)) << "not fitted to the screen";
    QImage preview(145, 121, QImage::Format_RGB32);
    preview.fill(Qt::black);
    {
        QPainter painter(&preview);
        metafile->Draw(painter, QRect(0, 0, 121, 121));
    }
    EXPECT_EQ(preview.pixel(60, 60), Rgb(255, 0, 0));
    EXPECT_EQ(preview.pixel(130, 60), Rgb(0, 0, 0)) << "drawn outside its target";
}

TEST(Metafile, FilesThatAskTooMuchAreRefused) {
    struct Case {
        const char* what;
        WMF wmf;
    } cases[] = {
        {"more than a million records", WMF::Repeated(100, 0x0102, {1}, 1'000'001)},
        {"more drawing than its time", WMF::Repeated(32767, 0x0418, {32767, 32767, 0, 0}, 100'000)},
    };
    for (Case& c : cases) {
        EXPECT_THROW(Load(c.wmf), EInvalidGraphic) << c.what;
    }
}
