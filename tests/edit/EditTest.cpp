// Edits of the preview picture: caption, resize, inversion, the reminder and the caption font.
#include <gtest/gtest.h>

#include "EditFixture.h"
#include <tests/support/ScriptedDialogs.h>

#include <capture/Config.h>
#include <vcl/Canvas.h>
#include <vcl/Dialogs.h>
#include <vcl/StdDialogs.h>

#include <QSize>

using namespace vcl;
using testing_support::TScriptedDialogs;

namespace {
// All three bytes are equal, so this value reads the same in the blue-first order of Pixel and the
// red-first order of a TColor.
constexpr uint32_t White = 0xFFFFFF;

// Counts the pixels of one colour inside a rectangle.
int CountColour(const TBitmap& bmp, int x0, int y0, int x1, int y1, uint32_t bgr) {
    // x1 and y1 are excluded, so a rectangle holds (x1 - x0) * (y1 - y0) pixels and neighbouring
    // rectangles can share an edge without counting a pixel twice.
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            n += (Pixel(bmp, x, y) == bgr);
    return n;
}
} // namespace

// Two answers are queued because the command opens two boxes: the caption input, then the reminder
// that follows a successful edit. The expected sizes are measured from "Hello" without its blanks,
// so an untrimmed caption would fail the pixel counts.
TEST_F(EditWindow, CaptionAddsAWhiteBandWithTheTrimmedTextUnderThePicture) {
    LoadPattern("00000003.bmp", 200, 60);
    TScriptedDialogs dialogs;
    dialogs.AnswerInput(" Hello ");
    dialogs.Answer(mrOk);
    form_->CaptionButtonClick(nullptr);

    // The expected metrics hold only while this font equals the caption font in the settings,
    // which this test leaves as the fixture set them up.
    const TFont font{"System", 10, 0, clBlack};
    const int TW = TextWidth(font, "Hello"), TH = TextHeight(font);
    // A wider text would widen the picture, and the fixed width of 200 expected below would no
    // longer apply.
    ASSERT_LT(TW, 200);
    const TBitmap& bmp = *Preview();
    ASSERT_EQ(bmp.Width(), 200);
    ASSERT_EQ(bmp.Height(), 60 + TH);
    // Steps of 7 and 11 sample the picture instead of comparing all 12000 pixels.
    for (int y = 0; y < 60; y += 7)
        for (int x = 0; x < 200; x += 11)
            ASSERT_EQ(Pixel(bmp, x, y), Pattern(x, y)) << x << "," << y;
    // The text starts at the band's left edge; beyond it the band is white.
    const int black = CountColour(bmp, 0, 60, TW, 60 + TH, 0);
    EXPECT_GT(black, 10);
    // Black and white together fill the whole text box, so the text has no smoothed edge pixels in
    // between.
    EXPECT_EQ(black + CountColour(bmp, 0, 60, TW, 60 + TH, White), TW * TH);
    // Ink within the first three columns shows that the text is neither centred nor indented.
    EXPECT_GT(CountColour(bmp, 0, 60, 3, 60 + TH, 0), 0);
    EXPECT_EQ(CountColour(bmp, TW, 60, 200, 60 + TH, White), (200 - TW) * TH);

    ASSERT_EQ(dialogs.History().size(), 2u);
    EXPECT_EQ(dialogs.History()[0].text,
              "Image Caption|Enter the caption to insert into the image.");
    EXPECT_EQ(dialogs.History()[1].text, ReminderText);
    EXPECT_EQ(dialogs.History()[1].type, mtCustom);
    EXPECT_EQ(form_->ModifiedFileName, form_->FileListBox1->FileName());
    // Without this check the comparison above would also pass if both names were empty.
    EXPECT_FALSE(form_->ModifiedFileName.empty());
    EXPECT_EQ(PanelSize(), FittedPanel(200, 60 + TH));
}

// The result takes the text's width, and the picture keeps its place at the top left. With the
// reminder off the command opens only the input box, so no mrOk is queued.
TEST_F(EditWindow, CaptionWiderThanThePictureWidensItWithWhite) {
    PutPattern(20, 10);
    Settings.ShowSaveReminder = false;
    Settings.CaptionFontStyle = fsUnderline;
    Settings.CaptionFontColor = 0x0000FF; // red
    TScriptedDialogs dialogs;
    dialogs.AnswerInput("A caption much wider than the picture");
    form_->CaptionButtonClick(nullptr);

    const TFont font{"System", 10, fsUnderline, 0x0000FF};
    const int TW = TextWidth(font, "A caption much wider than the picture");
    const int TH = TextHeight(font);
    const TBitmap& bmp = *Preview();
    ASSERT_EQ(bmp.Width(), TW);
    // The underline style makes the band two rows higher than the text height; with style 0 in the
    // test above the band is exactly TH rows.
    ASSERT_EQ(bmp.Height(), 10 + TH + 2);
    // This is the area to the right of the original 20 x 10 picture, which the widening had to
    // fill.
    EXPECT_EQ(CountColour(bmp, 20, 0, TW, 10, White), (TW - 20) * 10);
    EXPECT_EQ(Pixel(bmp, 19, 9), Pattern(19, 9));
    EXPECT_GT(CountColour(bmp, 0, 10, TW, 10 + TH, 0xFF0000), 10); // red is stored as B,G,R
    // The two extra rows of an underlined font stay white.
    EXPECT_EQ(CountColour(bmp, 0, 10 + TH, TW, 12 + TH, White), TW * 2);
    EXPECT_EQ(dialogs.History().size(), 1u);
}

// The three rounds are Cancel, an empty caption and four blanks, which trim to an empty caption. A
// history of one entry means the reminder never followed the input box.
TEST_F(EditWindow, CaptionCancelledEmptyOrBlankChangesNothing) {
    for (int answer = 0; answer < 3; ++answer) {
        PutPattern(30, 20);
        form_->ModifiedFileName = "";
        // A new object in each round starts with an empty history, so the count below belongs to
        // this answer alone.
        TScriptedDialogs dialogs;
        if (answer == 0)
            dialogs.CancelInput();
        else
            dialogs.AnswerInput(answer == 1 ? "" : "    ");
        form_->CaptionButtonClick(nullptr);
        EXPECT_EQ(Preview()->Width(), 30);
        EXPECT_EQ(Preview()->Height(), 20);
        EXPECT_EQ(dialogs.History().size(), 1u) << "answer " << answer;
        EXPECT_EQ(form_->ModifiedFileName, "");
    }
}

// No answers are queued, because each of the four commands must return before it opens a box or
// shows the crop window.
TEST_F(EditWindow, EditsWithoutAPictureAskNothing) {
    TScriptedDialogs dialogs;
    form_->CaptionButtonClick(nullptr);
    form_->resizebuttonClick(nullptr);
    form_->InvertColorsItemClick(nullptr);
    form_->cropbuttonClick(nullptr);
    EXPECT_TRUE(dialogs.History().empty());
    EXPECT_TRUE(form_->image2->Picture().Empty());
    EXPECT_FALSE(crop_->isVisible());
}

TEST_F(EditWindow, CaptionTooLargeForTheDisplayReachesTheExceptionHandler) {
    PutPattern(30, 20);
    Settings.CaptionFontSize = 3000;
    TScriptedDialogs dialogs;
    dialogs.AnswerInput("far too wide a caption for any display");
    dialogs.Answer(mrOk);
    // Dispatch hands an exception from the handler to the application's exception handling, which
    // shows the warning answered by mrOk. Called directly, the handler would throw into the test.
    Application->Dispatch([&] { form_->CaptionButtonClick(nullptr); });
    ASSERT_EQ(dialogs.History().size(), 2u);
    EXPECT_EQ(dialogs.History()[1].text, "Out of system resources");
    EXPECT_EQ(dialogs.History()[1].type, mtWarning);
    // The failed edit leaves the preview empty; the old 30 x 20 picture does not come back.
    EXPECT_TRUE(form_->image2->Picture().Empty());
}

TEST_F(EditWindow, ResizeAnswersThatChangeNothing) {
    // "100" and "$64", which is hexadecimal for 100, keep the size. "0", "-5", "1001" and "5000"
    // lie outside 1 to 1000, and "abc", "" and "12 " do not count as numbers. "1" is in range, but
    // 1% of the height 80 is 0.8, which truncates to 0 rows.
    for (const char* answer : {"100", "0", "-5", "1001", "5000", "$64", "abc", "", "12 ", "1"}) {
        PutPattern(100, 80);
        form_->ModifiedFileName = "";
        TScriptedDialogs dialogs;
        dialogs.AnswerInput(answer);
        form_->resizebuttonClick(nullptr);
        EXPECT_EQ(Preview()->Width(), 100) << answer;
        EXPECT_EQ(Preview()->Height(), 80) << answer;
        ASSERT_EQ(dialogs.History().size(), 1u) << answer;
        EXPECT_EQ(dialogs.History()[0].text,
                  "Resize Image (increase or decrease)|Enter % of previous size (1 to 1000).");
        EXPECT_EQ(form_->ModifiedFileName, "") << answer;
    }
}

// Sizes are cut, not rounded: 50% of 101 x 75 is 50.5 x 37.5 and gives 50 x 37. The product can
// also land just under a whole number: 3% of 100 gives 2, and "$65", which is 101%, turns 300 into
// 302. Leading blanks are accepted, unlike the trailing one in the test above.
TEST_F(EditWindow, ResizeScalesByTheTruncatedProduct) {
    struct Case {
        const char* answer;
        int w, h, newW, newH;
    } cases[] = {
        {"50", 101, 75, 50, 37},     {"200", 30, 20, 60, 40},    {"3", 100, 100, 2, 2},
        {"$65", 300, 300, 302, 302}, {"33", 640, 480, 211, 158}, {"  10", 768, 100, 76, 10},
    };
    for (const Case& c : cases) {
        PutPattern(c.w, c.h);
        TScriptedDialogs dialogs;
        dialogs.AnswerInput(c.answer);
        dialogs.Answer(mrOk);
        form_->resizebuttonClick(nullptr);
        EXPECT_EQ(Preview()->Width(), c.newW) << c.answer;
        EXPECT_EQ(Preview()->Height(), c.newH) << c.answer;
        ASSERT_EQ(dialogs.History().size(), 2u) << c.answer;
        EXPECT_EQ(dialogs.History()[1].text, ReminderText);
    }
}

TEST_F(EditWindow, ResizeRepeatsAndDropsPixelsWithoutSmoothing) {
    TScriptedDialogs dialogs;
    Settings.ShowSaveReminder = false;
    PutPattern(3, 2);
    dialogs.AnswerInput("200");
    form_->resizebuttonClick(nullptr);
    const TBitmap& big = *Preview();
    ASSERT_EQ(big.Width(), 6);
    // Doubling maps target column x to source column x / 2, so columns 0 to 5 show 0, 0, 1, 1, 2,
    // 2; rows work the same way.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(Pixel(big, x, y), Pattern(x / 2, y / 2)) << x << "," << y;
    EXPECT_EQ(PanelSize(), QSize(6 + 4, 4 + 4));

    PutPattern(8, 8);
    dialogs.AnswerInput("50");
    form_->resizebuttonClick(nullptr);
    // The reference is taken again after the resize, since the edit may have put another bitmap
    // into the preview.
    const TBitmap& small = *Preview();
    ASSERT_EQ(small.Width(), 4);
    // Halving keeps the even columns and rows and drops the odd ones; averaged neighbours would
    // not match the pattern.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(Pixel(small, x, y), Pattern(2 * x, 2 * y)) << x << "," << y;
}

// 1000% of 4000 x 40 would be 40000 x 400. Unlike the oversized caption, this failure keeps the
// old picture and shows no warning.
TEST_F(EditWindow, ResizeBeyondWhatTheDisplayHoldsIsRefusedQuietly) {
    PutPattern(4000, 40);
    form_->ModifiedFileName = "";
    TScriptedDialogs dialogs;
    dialogs.AnswerInput("1000");
    form_->resizebuttonClick(nullptr);
    EXPECT_EQ(Preview()->Width(), 4000);
    EXPECT_EQ(dialogs.History().size(), 1u);
    EXPECT_EQ(form_->ModifiedFileName, "");
    // A null override cursor means that no wait cursor is left behind on the refused path.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(EditWindow, InvertTwiceGivesThePixelsBackAndKeepsThePanel) {
    LoadPattern("00000001.bmp", 40, 30);
    const QSize panel = PanelSize();
    TScriptedDialogs dialogs;
    dialogs.Answer(mrOk);
    form_->InvertColorsItemClick(nullptr);
    // Exclusive or with 0xFFFFFF turns each channel v into 255 - v, so a second inversion restores
    // the original.
    EXPECT_EQ(Pixel(*Preview(), 5, 7), Pattern(5, 7) ^ 0xFFFFFF);
    EXPECT_EQ(Pixel(*Preview(), 39, 29), Pattern(39, 29) ^ 0xFFFFFF);
    EXPECT_EQ(form_->ModifiedFileName, form_->FileListBox1->FileName());
    ASSERT_EQ(dialogs.History().size(), 1u);
    EXPECT_EQ(dialogs.History()[0].text, ReminderText);
    // Each edit brings up the reminder again, even when the file is already marked as modified, so
    // the second inversion needs its own answer.
    dialogs.Answer(mrOk);
    form_->InvertColorsItemClick(nullptr);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(Pixel(*Preview(), x, y), Pattern(x, y));
    EXPECT_EQ(PanelSize(), panel);
}

// In memory each 4-bit pixel takes a whole byte here. Inversion must stay within the 16 indices: 3
// becomes 15 - 3 = 12 and 15 becomes 0, where flipping all eight bits would give 252 and 240.
TEST_F(EditWindow, InvertFlipsPaletteIndicesOfIndexedPictures) {
    auto bmp = std::make_unique<TBitmap>(2, 1, 4);
    bmp->ScanLine(0)[0] = 3;
    bmp->ScanLine(0)[1] = 15;
    form_->image2->Picture().SetGraphic(std::move(bmp));
    Settings.ShowSaveReminder = false;
    form_->InvertColorsItemClick(nullptr);
    EXPECT_EQ(Preview()->ScanLine(0)[0], 12);
    EXPECT_EQ(Preview()->ScanLine(0)[1], 0);
}

// A 16-bit file's 5-5-5 pixels are inverted as 5-5-5: white becomes black, not (0, 4, 0).
TEST_F(EditWindow, InvertingASixteenBitFileGivesItsComplement) {
    std::vector<uint8_t> file = {'B', 'M', 62, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, // file header
                                 40,  0,   0,  0, 2, 0, 0, 0, 1, 0, 0,  0, 1, 0, 16, 0}; // 2 x 1
    // The zeros fill the rest of the 54 header bytes, including the compression field, where 0
    // means uncompressed 5-5-5 pixels.
    file.resize(54, 0);
    // Pixels are little-endian words: FF 7F is 0x7FFF, all fifteen colour bits, and 00 7C is
    // 0x7C00, the five red bits.
    for (uint8_t b : {0xFF, 0x7F, 0x00, 0x7C, 0, 0, 0, 0}) // white, red, padding
        file.push_back(b);
    testing_support::WriteFileBytes(ImageDir + "/00000001.bmp", file);
    Select("00000001.bmp");
    Settings.ShowSaveReminder = false;
    form_->InvertColorsItemClick(nullptr);
    form_->SaveButtonClick(nullptr);
    const std::vector<uint8_t> saved = testing_support::ReadFileBytes(ImageDir + "/00000001.bmp");
    // The file is saved with 24 bits: two pixels take 6 bytes, padded to a row of 8, after 54
    // header bytes. Byte 28 holds the bit count.
    ASSERT_EQ(saved.size(), 62u);
    EXPECT_EQ(saved[28], 24);
    EXPECT_EQ(std::vector<uint8_t>(saved.begin() + 54, saved.begin() + 60),
              (std::vector<uint8_t>{0, 0, 0, 255, 255, 0}))
        << "black and cyan";
}

TEST_F(EditWindow, WithTheReminderOffAnEditIsStillSavedBack) {
    LoadPattern("00000002.bmp", 16, 16);
    TScriptedDialogs dialogs;
    // A direct call does not toggle the menu item's mark as a click does, so the handler itself
    // has to bring setting and mark into line.
    form_->ShowReminderItemClick(nullptr);
    EXPECT_FALSE(Settings.ShowSaveReminder);
    EXPECT_FALSE(form_->ShowReminderItem->isChecked());
    form_->InvertColorsItemClick(nullptr);
    EXPECT_TRUE(dialogs.History().empty());
    form_->SaveButtonClick(nullptr);
    // The picture is read back from disk, because the preview would show the inversion even if
    // nothing had been saved.
    TBitmap saved;
    saved.LoadFromFile(ImageDir + "/00000002.bmp");
    EXPECT_EQ(Pixel(saved, 3, 4), Pattern(3, 4) ^ 0xFFFFFF);
    // The menu item toggles its own mark when clicked: the setting follows the click.
    form_->ShowReminderItem->trigger();
    EXPECT_TRUE(Settings.ShowSaveReminder);
    EXPECT_TRUE(form_->ShowReminderItem->isChecked());
}

// The click reads the stored file again, and clearing ModifiedFileName goes with it, since the
// preview no longer holds an unsaved edit.
TEST_F(EditWindow, SelectingTheFileAgainDropsTheEdit) {
    LoadPattern("00000004.bmp", 16, 16);
    Settings.ShowSaveReminder = false;
    form_->InvertColorsItemClick(nullptr);
    form_->FileListBox1Click(nullptr);
    EXPECT_EQ(Pixel(*Preview(), 3, 4), Pattern(3, 4));
    EXPECT_EQ(form_->ModifiedFileName, "");
}

namespace {
// Stands in for the system's font dialog while it lives. The destructor resets the backend to
// null, not to the previous one, so use one instance at a time.
class FontAnswer : public TCommonDialogBackend {
  public:
    explicit FontAnswer(bool ok) : ok_(ok) { SetCommonDialogBackend(this); }
    ~FontAnswer() override { SetCommonDialogBackend(nullptr); }
    bool Execute(TComponent& dialog) override {
        auto& font = dynamic_cast<TFontDialog&>(dialog).Font;
        // The incoming font is copied first, because the answer below overwrites the same object
        // through the reference.
        shown = font;
        options = dynamic_cast<TFontDialog&>(dialog).Options;
        if (ok_) font = {std::string(40, 'F'), 18, fsBold | fsItalic, 0x00FF00};
        return ok_;
    }
    TFont shown;
    unsigned options = 0;

  private:
    bool ok_;
};
} // namespace

TEST_F(EditWindow, TheCaptionFontDialogStartsFromTheSettingsAndStoresTheChoice) {
    // None of these values match the font used by the caption tests, so a dialog that ignored the
    // settings would be noticed.
    Settings.CaptionFontName = "Mine";
    Settings.CaptionFontSize = 12;
    Settings.CaptionFontStyle = fsStrikeOut;
    Settings.CaptionFontColor = 0x123456;
    {
        // The inner block ends this backend before the accepting one registers itself.
        FontAnswer cancel(false);
        form_->ImageCaptionItemClick(nullptr);
        EXPECT_EQ(cancel.shown.Name, "Mine");
        EXPECT_EQ(cancel.shown.Size, 12);
        EXPECT_EQ(cancel.shown.Style, fsStrikeOut);
        EXPECT_EQ(cancel.shown.Color, 0x123456);
        EXPECT_EQ(cancel.options, fdEffects | fdForceFontExist);
        EXPECT_EQ(Settings.CaptionFontName, "Mine");
    }
    FontAnswer ok(true);
    form_->ImageCaptionItemClick(nullptr);
    // The dialog returned a name of 40 characters, and the settings keep the first 31.
    EXPECT_EQ(Settings.CaptionFontName, std::string(31, 'F'));
    EXPECT_EQ(Settings.CaptionFontSize, 18);
    EXPECT_EQ(Settings.CaptionFontStyle, fsBold | fsItalic);
    EXPECT_EQ(Settings.CaptionFontColor, 0x00FF00);
}
