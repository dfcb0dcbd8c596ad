// The numbering of the image store, and the counter as a capture takes and gives back numbers.
#include <gtest/gtest.h>

#include <tests/support/TestSupport.h>

#include <capture/Addons.h>
#include <capture/ImageStore.h>

#include <filesystem>

using testing_support::TempDir;
using testing_support::WriteFileBytes;

TEST(ImageStore, NamesAreEightDigits) {
    EXPECT_EQ(CaptureFileName(0), "00000000.bmp");
    EXPECT_EQ(CaptureFileName(12), "00000012.bmp");
    EXPECT_EQ(CaptureFileName(99999999), "99999999.bmp");
}

TEST(ImageStore, CounterWrapsBothWays) {
    EXPECT_EQ(NextCaptureNumber(-1), 0);
    EXPECT_EQ(NextCaptureNumber(5), 6);
    EXPECT_EQ(NextCaptureNumber(99999999), 0);
    EXPECT_EQ(NextCaptureNumber(2147483647), 0);
    EXPECT_EQ(PreviousCaptureNumber(8), 7);
    EXPECT_EQ(PreviousCaptureNumber(0), 99999999);
}

TEST(ImageStore, TheNextFreeNumberSkipsWhatIsStored) {
    struct Case {
        int32_t counter;
        std::vector<std::string> present;
        int32_t expected;
    } cases[] = {
        {-1, {}, 0},
        {5, {"00000006.bmp", "00000007.bmp"}, 8},
        {5, {"00000006.BMP", "00000007.Bmp"}, 8},           // names compare without regard to case
        {5, {"00000006.jpg", "6.bmp", "000000061.bmp"}, 6}, // not capture names
        {99999999, {}, 0},
        {99999998, {"99999999.bmp", "00000000.bmp", "00000001.bmp"}, 2}, // wraps past the end
        {3, {"00000004.bmp", "00000000.bmp", "00000001.bmp"}, 5},
    };
    for (const Case& c : cases) {
        TempDir dir;
        for (const std::string& name : c.present)
            WriteFileBytes(dir / name, {});
        SCOPED_TRACE(c.counter);
        EXPECT_EQ(NextFreeCaptureNumber(c.counter, dir.Path()), c.expected);
    }
    // A directory under a capture's name takes the number as well.
    TempDir dir;
    std::filesystem::create_directory(dir / "00000000.bmp");
    EXPECT_EQ(NextFreeCaptureNumber(-1, dir.Path()), 1);
}

// A failure that the saving routine reports with a result gives the number back; any other
// failure goes on to the caller and leaves the counter where the number was taken.
TEST(ImageStore, OnlyAFailureWithAResultGivesTheNumberBack) {
    TempDir dir;
    int32_t counter = 5;
    TImageStore store(dir.Path(), counter);
    const TAddons none(dir.Path() + "/");
    store.StoreCapture([](const std::string&, const vcl::TNextFreeName&) { return false; }, none);
    EXPECT_EQ(counter, 5);
    EXPECT_THROW(store.StoreCapture([](const std::string&, const vcl::TNextFreeName&)
                                        -> bool { throw vcl::EInvalidGraphic("unforeseen"); },
                                    none),
                 vcl::EInvalidGraphic);
    EXPECT_EQ(counter, 6);
    std::string written;
    store.StoreCapture(
        [&](const std::string& path, const vcl::TNextFreeName&) {
            written = path;
            return true;
        },
        none);
    EXPECT_EQ(written, dir / "00000007.bmp");
    EXPECT_EQ(counter, 7);
}
