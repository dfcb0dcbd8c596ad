// The largest picture the edits allow, written by Save Mods, read back into the preview and
// kept by Delete Corrupt Files: what the program writes, it reads.
#include "StoreFixture.h"
#include <tests/support/ScriptedDialogs.h>

#include <capture/Messages.h>
#include <vcl/Canvas.h>

using namespace vcl;
using testing_support::TScriptedDialogs;
namespace fs = std::filesystem;

namespace {
using LargestEdit = StoreFixture;

// Blue, green, red of a pixel of the stored pattern.
uint32_t Pattern(int x, int y) {
    return static_cast<uint32_t>((x * 7) & 0xFF) | ((y * 13) & 0xFF) << 8 | ((x ^ y) & 0xFF) << 16;
}
uint32_t Pixel(const TBitmap& bmp, int x, int y) {
    const uint8_t* p = bmp.ScanLine(y) + 4 * static_cast<size_t>(x);
    return static_cast<uint32_t>(p[0]) | p[1] << 8 | p[2] << 16;
}
} // namespace

TEST_F(LargestEdit, IsWrittenReadBackAndKeptByDeleteCorruptFiles) {
    // 2048 x 1024 by 800 % is 16384 x 8192: 2^27 pixels, as many as an edit may make.
    ASSERT_TRUE(CanHoldBitmap(16384, 8192));
    ASSERT_FALSE(CanHoldBitmap(16384, 8193));
    {
        TBitmap source(2048, 1024, 24);
        for (int y = 0; y < 1024; ++y)
            for (int x = 0; x < 2048; ++x) {
                const uint32_t c = Pattern(x, y);
                uint8_t* p = source.ScanLine(y) + 4 * x;
                p[0] = c & 0xFF;
                p[1] = (c >> 8) & 0xFF;
                p[2] = c >> 16;
            }
        source.SaveToFile(Stored("00000000.bmp"));
    }
    Settings.ShowSaveReminder = false;
    TScriptedDialogs dialogs;
    dialogs.AnswerInput("800");
    Select("00000000.bmp");
    form_->resizebuttonClick(nullptr);
    ASSERT_EQ(form_->image2->Picture().Width(), 16384);
    ASSERT_EQ(form_->image2->Picture().Height(), 8192);
    form_->SaveButtonClick(nullptr);
    EXPECT_EQ(fs::file_size(Stored("00000000.bmp")), 54u + 16384u * 3 * 8192);
    EXPECT_TRUE(form_->image2->Picture().Empty());

    Select("00000000.bmp");
    const TBitmap* back = form_->image2->Picture().Bitmap();
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->Width(), 16384);
    ASSERT_EQ(back->Height(), 8192);
    for (auto [x, y] : {std::pair{0, 0}, {100, 50}, {2047, 1023}, {1234, 777}})
        for (int dy : {0, 7})
            EXPECT_EQ(Pixel(*back, 8 * x + 7, 8 * y + dy), Pattern(x, y)) << x << "," << y;
    EXPECT_EQ(PanelSize(), QSize(130, 67));

    form_->WMRemoteCommand(rcDeleteCorrupt);
    EXPECT_TRUE(FileExists(Stored("00000000.bmp")));
    EXPECT_EQ(dialogs.History().size(), 1u) << "no warning: only the resize asked";
}
