// The JPEG settings window, the comment, the codec options derived from the qualities, and JPEG
// files the codec refuses in the preview.
#include <gtest/gtest.h>

#include <tests/support/MainWindowFixture.h>
#include <tests/jpegcodec/CodecSupport.h>
#include <tests/support/ScriptedDialogs.h>

#include <vcl/Dialogs.h>

#include <QTimer>

using namespace vcl;
using testing_support::TScriptedDialogs;
namespace codec = testing_support::jpeg;

// Checks how the global Settings reach the main window's JPEG compressor and decompressor, and
// what the window does when decoding fails. ApplyJPEGSettings turns the two qualities into codec
// options; the settings window and the comment dialog change Settings and pass the result on to
// the same codec objects. Dialogs hold up their caller, so the answers are prepared first, by a
// zero timer for the settings window and by TScriptedDialogs for the others, and the results are
// checked after the call returns.
TEST_F(MainWindow, QualitiesChooseTheCodecOptions) {
    // Options are added as the quality rises: 41 has two-pass quantizing, 46 block smoothing as
    // well, 51 fancy upsampling too. The pairs 30/31 and 69/70 hold the DCT steps from both sides,
    // so moving either step by one fails a row.
    struct Decompression {
        uint8_t d;
        J_DCT_METHOD dct;
        J_DITHER_MODE dither;
        bool twoPass, smoothing, fancy;
    } decompression[] = {
        {30, JDCT_IFAST, JDITHER_NONE, false, false, false},
        {31, JDCT_ISLOW, JDITHER_ORDERED, false, false, false},
        {41, JDCT_ISLOW, JDITHER_ORDERED, true, false, false},
        {46, JDCT_ISLOW, JDITHER_ORDERED, true, true, false},
        {51, JDCT_ISLOW, JDITHER_ORDERED, true, true, true},
        {69, JDCT_ISLOW, JDITHER_ORDERED, true, true, true},
        {70, JDCT_FLOAT, JDITHER_FS, true, true, true},
    };
    for (const Decompression& c : decompression) {
        // Cast because a uint8_t would be printed as a character.
        SCOPED_TRACE(static_cast<int>(c.d));
        Settings.DecompressionQuality = c.d;
        ApplyJPEGSettings(*form_->JPEGFileCompressor1, *form_->JPEGFileDecompressor1);
        TJPEGFileDecompressor& d = *form_->JPEGFileDecompressor1;
        EXPECT_EQ(d.DCTMethod(), c.dct);
        EXPECT_EQ(d.DitherMode(), c.dither);
        EXPECT_EQ(d.TwoPassQuantize(), c.twoPass);
        EXPECT_EQ(d.DoBlockSmoothing(), c.smoothing);
        EXPECT_EQ(d.DoFancyUpSampling(), c.fancy);
    }
    // The DCT method changes at the same qualities as for decompression, 31 and 70; optimized
    // coding is still off at 95 and on at 96.
    struct Compression {
        uint8_t c;
        J_DCT_METHOD dct;
        bool optimize;
    } compression[] = {{30, JDCT_IFAST, false}, {31, JDCT_ISLOW, false}, {69, JDCT_ISLOW, false},
                       {70, JDCT_FLOAT, false}, {95, JDCT_FLOAT, false}, {96, JDCT_FLOAT, true}};
    for (const Compression& c : compression) {
        SCOPED_TRACE(static_cast<int>(c.c));
        Settings.CompressionQuality = c.c;
        ApplyJPEGSettings(*form_->JPEGFileCompressor1, *form_->JPEGFileDecompressor1);
        EXPECT_EQ(form_->JPEGFileCompressor1->DCTMethod(), c.dct);
        EXPECT_EQ(form_->JPEGFileCompressor1->OptimizeCoding(), c.optimize);
    }
}

TEST_F(MainWindow, TheSettingsWindowStoresOnOKOnly) {
    // Cancel after moving a bar: nothing is stored, the codec gets the stored values again.
    QTimer::singleShot(0, [this] {
        jpegSettings_->ScrollBar1->setValue(20);
        jpegSettings_->CheckBox4->setChecked(true);
        EXPECT_EQ(jpegSettings_->Label5->text(), "20");
        jpegSettings_->CancelButton->click();
    });
    // The timer has to be queued before this call, which returns only once the window is closed;
    // the lambda runs from the event loop in between.
    form_->JPEGSettingsItemClick(nullptr);
    EXPECT_EQ(Settings.CompressionQuality, 75);
    EXPECT_FALSE(Settings.SaveProgressive);
    EXPECT_EQ(form_->JPEGFileCompressor1->Quality(), 75);

    QTimer::singleShot(0, [this] {
        // The window object is used again and its bar was left at 20, so opening it has to reload
        // the controls from Settings.
        EXPECT_EQ(jpegSettings_->ScrollBar1->value(), 75) << "the stored value is shown again";
        // 96 and 30 lie at the edges of the tables above: 96 turns OptimizeCoding on and 30 still
        // gives JDCT_IFAST, so the checks after OK see derived options as well as stored values.
        jpegSettings_->ScrollBar1->setValue(96);
        jpegSettings_->ScrollBar2->setValue(30);
        jpegSettings_->CheckBox1->setChecked(true);
        jpegSettings_->CheckBox2->setChecked(true);
        jpegSettings_->CheckBox3->setChecked(true);
        jpegSettings_->CheckBox4->setChecked(true);
        jpegSettings_->OKButton->click();
    });
    form_->JPEGSettingsItemClick(nullptr);
    EXPECT_EQ(Settings.CompressionQuality, 96);
    EXPECT_EQ(Settings.DecompressionQuality, 30);
    EXPECT_TRUE(Settings.CompactBeforeCompression && Settings.SaveGrayscale &&
                Settings.DisplayGrayscale && Settings.SaveProgressive);
    EXPECT_EQ(form_->JPEGFileCompressor1->Quality(), 96);
    EXPECT_TRUE(form_->JPEGFileCompressor1->ProgressiveJPEG());
    EXPECT_TRUE(form_->JPEGFileCompressor1->GrayscaleOutput());
    EXPECT_TRUE(form_->JPEGFileCompressor1->OptimizeCoding());
    EXPECT_TRUE(form_->JPEGFileDecompressor1->GrayScaleOutput());
    EXPECT_EQ(form_->JPEGFileDecompressor1->DCTMethod(), JDCT_IFAST);
}

TEST_F(MainWindow, TheCommentIsTrimmedAndTheBareProposalMeansNone) {
    // The typed text is not used in the Cancel rows. The space after \xA9 also ends the escape,
    // which would otherwise take in any hex digits that follow.
    struct Case {
        std::string before;
        bool ok;
        std::string typed;
        std::string after;
    } cases[] = {
        {"", true, "Copyright \xA9 Me ", "Copyright \xA9 Me"},
        {"", true, "Copyright \xA9 ", ""}, // the proposal accepted as it stands
        {"", true, "   ", ""},             // blanks only
        {"", false, "", ""},               // Cancel with no comment
        {"mine", false, "", "mine"},       // Cancel keeps the comment
        {"mine", true, "  yours  ", "yours"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        TScriptedDialogs dialogs;
        if (c.ok)
            dialogs.AnswerInput(c.typed);
        else
            dialogs.CancelInput();
        Settings.JPGComment = c.before;
        form_->SetJPGCopyrightItemClick(nullptr);
        EXPECT_EQ(Settings.JPGComment, c.after);
        // The size is one more than the length: "yours" gives 6, and no comment gives 1, not 0.
        EXPECT_EQ(Settings.JPGCommentSize, c.after.size() + 1);
        EXPECT_EQ(form_->JPEGFileCompressor1->Comment(), c.after);
        ASSERT_EQ(dialogs.History().size(), 1u);
        EXPECT_EQ(dialogs.History()[0].text,
                  "JPG Copyright/Comment|Enter/Modify JPG Copyright/Comment:");
    }
}

// As any unreadable file: the warning box with the reason, an empty preview, and the file kept.
TEST_F(MainWindow, AJPEGFileTheCodecRefusesShowsWhyAndStays) {
    vcl::TMemoryStream out;
    TJPEGFileCompressor& compressor = *form_->JPEGFileCompressor1;
    compressor.SetProgressiveJPEG(true);
    compressor.CompressBitmapToStream(TBitmap(40, 30, 24), out);
    const std::vector<uint8_t> progressive = out.Data();
    // Both files start from the same 40 by 30 progressive JPEG. The first has one scan over the
    // limit; the second claims 65500 by 65500 pixels, which at 3 bytes each would take about 12.9
    // GB.
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        std::string message;
    } cases[] = {
        {"scans.jpg", codec::WithScans(progressive, MaxScans + 1),
         "Too many scans in JPEG file (more than 500)"},
        {"huge.jpg", codec::Declaring(progressive, 65500, 65500), "Out of memory"},
    };
    Application->OnException = [this](TObject* s, const Exception& e) {
        form_->AppException(s, e);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::WriteFileBytes(Stored(c.name), c.bytes);
        TScriptedDialogs dialogs;
        dialogs.Answer(mrOk); // the library's warning of the empty scans comes first
        dialogs.Answer(mrOk);
        Select(c.name);
        ASSERT_FALSE(dialogs.History().empty());
        // Only the last box is compared, since a warning may come before the one with the reason.
        EXPECT_EQ(dialogs.History().back().text, c.message);
        EXPECT_EQ(dialogs.History().back().type, mtWarning);
        EXPECT_TRUE(form_->image2->Picture().Empty());
        EXPECT_TRUE(std::filesystem::exists(Stored(c.name)));
    }
}
