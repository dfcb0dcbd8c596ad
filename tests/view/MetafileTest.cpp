// Metafiles: the size from the placeable header or the window extent, the common records
// drawn, damaged files refused.
#include <gtest/gtest.h>

#include "TestSupport.h"

#include <vcl/Graphics.h>
#include <vcl/Metafile.h>
#include <vcl/SysUtils.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

using namespace vcl;

namespace {
class WMF {
  public:
    WMF& Words(std::initializer_list<int> words) {
        for (int w : words) {
            bytes_.push_back(static_cast<uint8_t>(w & 0xFF));
            bytes_.push_back(static_cast<uint8_t>((w >> 8) & 0xFF));
        }
        return *this;
    }
    // One record: its size in words, the function, the parameters.
    WMF& Record(int function, std::initializer_list<int> params) {
        const int words = 3 + static_cast<int>(params.size());
        Words({words & 0xFFFF, words >> 16, function});
        return Words(params);
    }
    WMF& Placeable(int left, int top, int right, int bottom, int inch) {
        return Words({0xCDD7, 0x9AC6, 0, left, top, right, bottom, inch, 0, 0, 0});
    }
    WMF& Header() { return Words({1, 9, 0x300, 0, 0, 2, 0, 0, 0}); }
    WMF& End() { return Record(0, {}); }
    std::vector<uint8_t> bytes_;
};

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
