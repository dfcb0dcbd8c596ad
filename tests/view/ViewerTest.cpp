// The image viewer: the preview of files anywhere on disk, its warning, Delete, and what it
// leaves behind for the main window.
#include <gtest/gtest.h>

#include "ViewFixture.h"
#include <tests/support/WmfWriter.h>
#include <tests/support/ScriptedDialogs.h>

#include <capture/Config.h>
#include <capture/Startup.h>
#include <capture/Utils.h>
#include <jpegcodec/gxljpeg.h>
#include <vcl/Dialogs.h>
#include <vcl/SysUtils.h>
#include <vcl/Text.h>

#include <QImage>
#include <QMessageBox>
#include <QPushButton>

#include <filesystem>

using namespace vcl;
using namespace testing_support;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {
// Expected for every failure while the viewer is open, whatever the exception itself says.
const char* const Warning = "Drive not ready or invalid graphics file!";

std::string Text(const QLabel* label) {
    return ToAnsi(label->text());
}
} // namespace

// Adds the steps shared by the viewer tests: opening it modally, choosing a listed file by name,
// and checking the state without a preview.
class Viewer : public ViewWindows {
  protected:
    // Opens the viewer, runs the steps in it and closes it with Exit.
    void InViewer(std::function<void()> steps) {
        // Queued before the viewer opens, because opening it blocks. A failed ASSERT inside the
        // steps returns only from the steps, so Exit is still clicked and the test does not hang.
        WhenShown(viewer_, [this, steps] {
            steps();
            viewer_->CloseButton->click();
        });
        // Returns only after the viewer has closed, so whatever follows a call of InViewer sees
        // the state it left behind.
        form_->ViewOtherFilesItemClick(nullptr);
        EXPECT_FALSE(viewer_->isVisible());
    }
    void Choose(const std::string& name) {
        for (int i = 0; i < viewer_->FileListBox1->Count(); ++i)
            if (viewer_->FileListBox1->Item(i) == name) {
                // Selecting an entry loads its preview and may read the list again, as it does for
                // a file that has gone. The search therefore ends here instead of going on through
                // a list that may have changed.
                viewer_->FileListBox1->SetItemIndex(i);
                return;
            }
        ADD_FAILURE() << name << " is not listed";
    }
    // Without a preview the image is back at its full 145 x 121 area, and the path and comment
    // lines keep their prefixes with nothing after them.
    void ExpectNoPreview() {
        EXPECT_TRUE(viewer_->Image1->Picture().Empty());
        EXPECT_EQ(viewer_->Image1->size(), QSize(145, 121));
        EXPECT_EQ(Text(viewer_->Label2), "");
        EXPECT_EQ(Text(viewer_->Label3), "File: ");
        EXPECT_EQ(Text(viewer_->Label4), "JPG Comment: ");
        EXPECT_TRUE(viewer_->Image1->toolTip().isEmpty());
    }
};

TEST_F(Viewer, PreviewsBitmapsIconsAndJPEGsWithTheirSizePathAndComment) {
    StoreBitmap("big.bmp", 640, 480);
    QImage icon(32, 32, QImage::Format_ARGB32);
    icon.fill(Qt::blue);
    ASSERT_TRUE(icon.save(QString::fromStdString(ImageDir + "/small.ico"), "ICO"));
    {
        // The comment set here on the main window's compressor ends up in the JPEG saved below, so
        // it must be set before the save.
        form_->JPEGFileCompressor1->SetComment("shot by me");
        TJPEGBitmap jpeg;
        jpeg.SetSize(100, 50, 24);
        jpeg.SaveToFile(ImageDir + "/photo.jpg");
    }
    InViewer([&] {
        EXPECT_EQ(viewer_->windowTitle(), "DAXO Graphics File Image Viewer");
        EXPECT_EQ(viewer_->FileListBox1->Count(), 3);
        ExpectNoPreview();

        Choose("big.bmp");
        EXPECT_EQ(viewer_->Image1->width(), 145);
        // 640 x 480 fitted into 145 x 121 is limited by the width: 480 * 145 / 640 = 108.75, hence
        // the tolerance of one pixel.
        EXPECT_NEAR(viewer_->Image1->height(), 109, 1);
        EXPECT_EQ(Text(viewer_->Label2), "640x480 pixels");
        EXPECT_EQ(Text(viewer_->Label3), "File: " + UpperCase(ImageDir) + "/BIG.BMP");
        EXPECT_EQ(viewer_->Image1->toolTip(), "Click image to display full-screen...");
        const QLabel* size = viewer_->Label2;
        EXPECT_EQ(size->x(), viewer_->Image1->x() + (145 - size->width()) / 2) << "centred";

        Choose("small.ico");
        // A picture smaller than the area keeps its own size. Its size line starts at the
        // picture's left edge instead of being centred under the whole area.
        EXPECT_EQ(viewer_->Image1->size(), QSize(32, 32));
        EXPECT_EQ(Text(viewer_->Label2), "32x32 pixels");
        EXPECT_EQ(viewer_->Label2->x(), viewer_->Image1->x());

        Choose("photo.jpg");
        EXPECT_EQ(Text(viewer_->Label4), "JPG Comment: shot by me");
        Choose("big.bmp");
        // A bitmap has no comment, so the one from the JPEG before it must not stay.
        EXPECT_EQ(Text(viewer_->Label4), "JPG Comment: ");
    });
    // The next opening starts without a preview.
    InViewer([&] { ExpectNoPreview(); });
}

// Follows one dialog history through the whole test: a bad file, a vanished file, an unreadable
// directory and a foreign error inside the viewer, then the same foreign error after it has
// closed.
TEST_F(Viewer, ItsWarningReplacesTheMainHandlerWhileItIsOpen) {
    StoreBytes("broken.bmp", "BM these bytes are no bitmap, whatever the name says");
    StoreBitmap("gone.bmp", 4, 4);
    // The main window needs a preview of its own here, or the later check that it was left alone
    // would prove nothing.
    PutPicture(8, 8);
    TScriptedDialogs dialogs;
    InViewer([&] {
        Choose("broken.bmp");
        ExpectNoPreview();
        ASSERT_EQ(dialogs.History().size(), 1u);
        EXPECT_EQ(dialogs.History()[0].text, Warning);
        EXPECT_EQ(dialogs.History()[0].type, mtWarning);

        // A file gone since the list was read: the list is read again, silently.
        fs::remove(ImageDir + "/gone.bmp");
        // The list still names the file when it is chosen. Afterwards only broken.bmp is left, and
        // the history has not grown.
        Choose("gone.bmp");
        EXPECT_EQ(dialogs.History().size(), 1u);
        EXPECT_EQ(viewer_->FileListBox1->Count(), 1);

        // A directory that cannot be read, and a failure of the main window meanwhile.
        const std::string before = viewer_->DirectoryListBox1->Directory();
        // Dispatch passes the exception to the handler in force instead of letting it leave the
        // steps, so the test can go on and look at the dialog.
        Application->Dispatch([&] { viewer_->DirectoryListBox1->SetDirectory(dir_ / "none"); });
        EXPECT_EQ(viewer_->DirectoryListBox1->Directory(), before);
        Application->Dispatch([] { throw EInOutError("Disk full", 28); });
        ASSERT_EQ(dialogs.History().size(), 3u);
        EXPECT_EQ(dialogs.History()[1].text, Warning);
        EXPECT_EQ(dialogs.History()[2].text, Warning);
        EXPECT_FALSE(form_->image2->Picture().Empty()) << "the main preview is left alone";
    });
    // The same error as inside the viewer, now shown with its own text.
    Application->Dispatch([] { throw EInOutError("Disk full", 28); });
    ASSERT_EQ(dialogs.History().size(), 4u);
    EXPECT_EQ(dialogs.History()[3].text, "Disk full") << "the main handler is back";
}

TEST_F(Viewer, ABitmapCutShortGivesTheWarningNotBlackRows) {
    StoreBitmap("cut.bmp", 64, 64);
    // Leaves the 54 bytes of headers and half of the pixel data: 64 * 64 * 3 / 2 = 6144 bytes,
    // which at three bytes a pixel is 32 of the 64 rows.
    fs::resize_file(ImageDir + "/cut.bmp", 54 + 64 * 64 * 3 / 2);
    TScriptedDialogs dialogs;
    InViewer([&] {
        Choose("cut.bmp");
        ExpectNoPreview();
        ASSERT_EQ(dialogs.History().size(), 1u);
        EXPECT_EQ(dialogs.History()[0].text, Warning);
    });
}

// Sides above 32767 pixels are fitted like any other, in the preview and in the full view.
TEST_F(Viewer, APictureWiderThan32767PixelsIsShownFitted) {
    // Eight bits a pixel keep the file near 36 MB, a third of what 24 bits would take.
    vcl::TBitmap(36000, 1000, 8).SaveToFile(ImageDir + "/wide.bmp");
    InViewer([&] {
        Choose("wide.bmp");
        // The width is the limit: 1000 * 145 / 36000 = 4.03, so 4 rows remain.
        EXPECT_EQ(viewer_->Image1->size(), QSize(145, 4));
        EXPECT_EQ(Text(viewer_->Label2), "36000x1000 pixels");
        // Queued from within the viewer's steps: the full view is a second modal window on top of
        // the viewer, opened by the Return key below.
        WhenShown(fullScreen_, [&] {
            int32_t w = 0, h = 0;
            FitInBox(36000, 1000, fullScreen_->ClientWidth(), fullScreen_->ClientHeight(), w, h);
            // Guards the next check, where a fitted size of zero could otherwise match an equally
            // empty picture.
            EXPECT_GT(w, 0);
            EXPECT_EQ(fullScreen_->FullScreenImage->size(), QSize(w, h));
            TypeAtFullScreen(Qt::Key_Escape);
        });
        viewer_->FileListBox1->setFocus();
        QTest::keyClick(viewer_->FileListBox1, Qt::Key_Return);
        EXPECT_FALSE(fullScreen_->isVisible());
    });
}

TEST_F(Viewer, DeleteAsksFirstAndOnlyYesDeletes) {
    StoreBitmap("doomed.bmp", 4, 4);
    const std::string path = ImageDir + "/doomed.bmp";
    TScriptedDialogs dialogs;
    // The answers are used in the order given: No for the first click, Yes for the second.
    dialogs.Answer(mrNo);
    dialogs.Answer(mrYes);
    InViewer([&] {
        Choose("doomed.bmp");
        viewer_->DeleteButton->click();
        EXPECT_TRUE(FileExists(path));
        EXPECT_FALSE(viewer_->Image1->Picture().Empty()) << "No leaves the preview";
        viewer_->DeleteButton->click();
        EXPECT_FALSE(FileExists(path));
        ExpectNoPreview();
        EXPECT_EQ(viewer_->FileListBox1->Count(), 0);
        viewer_->DeleteButton->click(); // nothing selected: no question
    });
    // Three clicks but two questions, since the last click came with nothing selected.
    ASSERT_EQ(dialogs.History().size(), 2u);
    EXPECT_EQ(dialogs.History()[0].text, "Delete: " + UpperCase(path) + "?");
    EXPECT_EQ(dialogs.History()[0].type, mtConfirmation);
    EXPECT_EQ(dialogs.History()[0].buttons, static_cast<TMsgDlgButtons>(mbYes | mbNo));
}

// The viewer shows its full view fitted whatever the main window has chosen, so both settings are
// tried. Afterwards the window style and the current directory have to be as the main window needs
// them.
TEST_F(Viewer, ItsFullViewIsFittedAndTheMainStyleComesBackAfterwards) {
    const std::string elsewhere = dir_ / "elsewhere";
    fs::create_directory(elsewhere);
    // At 150 to 1 the picture is limited by its width, so the fitted view must span the whole
    // client area from left to right.
    vcl::TBitmap(3000, 20, 24).SaveToFile(elsewhere + "/wide.bmp");
    StoreBitmap("00000001.bmp", 4, 4);
    for (bool fit : {false, true}) {
        SCOPED_TRACE(fit);
        Settings.FitFullView = fit;
        fullScreen_->SetFittedStyle(fit);
        InViewer([&] {
            viewer_->DirectoryListBox1->SetDirectory(elsewhere);
            // Browsing moves the current directory of the whole process, not just the list. That
            // is why closing the viewer has to bring it back.
            EXPECT_EQ(CurrentDirectory(), elsewhere);
            Choose("wide.bmp");
            WhenShown(fullScreen_, [&] {
                EXPECT_TRUE(fullScreen_->FittedStyle());
                EXPECT_EQ(fullScreen_->Caption(), "");
                EXPECT_EQ(fullScreen_->FullScreenImage->width(), fullScreen_->ClientWidth());
                TypeAtFullScreen(Qt::Key_Escape);
            });
            viewer_->FileListBox1->setFocus();
            QTest::keyClick(viewer_->FileListBox1, Qt::Key_Return);
            EXPECT_FALSE(fullScreen_->isVisible());
        });
        EXPECT_EQ(fullScreen_->FittedStyle(), fit);
        EXPECT_TRUE(viewer_->Image1->Picture().Empty());
        EXPECT_EQ(CurrentDirectory(), ImageDir) << "stored files are named from the store";
        // A relative name, found only when the current directory is the store again.
        EXPECT_TRUE(FileExists("00000001.bmp"));
    }
    // The next opening is where the last one left off.
    InViewer([&] { EXPECT_EQ(viewer_->DirectoryListBox1->Directory(), elsewhere); });
}

TEST_F(Viewer, HelpOpensAtItsKeyword) {
    InViewer([&] { viewer_->HelpButton->click(); });
    EXPECT_EQ(helpAsked_,
              std::vector<std::string>{std::to_string(HELP_PARTIALKEY) + ":Image Viewer"});
}

namespace {
// Pure red: the colour of the picture and the text that the markup below asks for.
bool ShowsRed(QWidget* widget) {
    // Paints the widget into an image, so the test sees what a user would see and not just the
    // text that was set. The comparison drops the alpha byte and takes exact red only, so pixels
    // blended at the edges of letters do not count.
    const QImage drawn = widget->grab().toImage();
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            if ((drawn.pixel(x, y) & 0xFFFFFF) == 0xFF0000) return true;
    return false;
}
// Serves as a file name and as a directory name, so it has no closing tag, which would need a
// slash. Qt's rich text would accept it unclosed, and tag names work in capitals too, as in the
// path line.
const char* const RedText = "<font color=#ff0000 size=+4>BIG.BMP";
} // namespace

TEST_F(Viewer, MarkupInANameOrACommentShowsAsText) {
    QImage red(40, 40, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(QString::fromStdString(ImageDir + "/red.png")));
    // Names a red picture that really exists. If the label took the comment as markup, it would
    // load that file and show red.
    const std::string comment = "<img src=\"" + ImageDir + "/red.png\">";
    {
        form_->JPEGFileCompressor1->SetComment(comment);
        TJPEGBitmap jpeg;
        jpeg.SetSize(8, 8, 24);
        jpeg.SaveToFile(ImageDir + "/commented.jpg");
    }
    StoreBitmap(RedText, 4, 4);
    InViewer([&] {
        Choose("commented.jpg");
        // The label must hold the comment unchanged, while the next check makes sure that it is
        // drawn as plain text.
        EXPECT_EQ(Text(viewer_->Label4), "JPG Comment: " + comment);
        EXPECT_FALSE(ShowsRed(viewer_->Label4)) << "the comment pulled in a picture";
        Choose(RedText);
        EXPECT_FALSE(ShowsRed(viewer_->Label3)) << "the name restyled the path line";

        // The Delete question as the Qt box shows it.
        bool asked = false;
        // No scripted dialogs are set up in this test, so the real message box opens and blocks
        // the Delete click. The timer runs in its event loop, checks it and answers No.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // Looks again until the box is there, for at most five seconds, as the timer may fire
            // before it is up.
            WaitUntil(
                [&] {
                    return (box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()));
                },
                5s);
            // Leaves only this callback. asked then stays false and fails the check after the
            // click as well.
            ASSERT_NE(box, nullptr);
            asked = true;
            EXPECT_TRUE(box->text().endsWith(QString::fromStdString(UpperCase(RedText)) + "?"));
            EXPECT_FALSE(ShowsRed(box)) << "the name restyled its own Delete question";
            box->button(QMessageBox::No)->click();
        });
        viewer_->DeleteButton->click();
        EXPECT_TRUE(asked);
        // The answer was No, so the file must still be there under its odd name.
        EXPECT_TRUE(FileExists(ImageDir + "/" + RedText));
    });
}

// Puts the markup into the program directory's name, so that it reaches the main window through
// the path instead of through a file or a comment.
class MarkedUpStore : public ViewWindows {
  protected:
    std::string ProgramDirName() const override { return RedText; }
};

TEST_F(MarkedUpStore, ItsPathShowsAsText) {
    // The label is painted and searched for red, as in the viewer, because its text alone would
    // not tell how it is drawn.
    EXPECT_FALSE(ShowsRed(form_->Label1));
}

TEST_F(Viewer, AMetafileThatAsksTooMuchGivesTheWarning) {
    // More than a million records.
    WriteFileBytes(ImageDir + "/busy.wmf",
                   testing_support::WmfWriter::Repeated(100, 0x0102, {1}, 1'000'001).bytes_);
    // Has to exist before the file is chosen, so that the warning goes into the history instead of
    // opening a box that waits for an answer.
    TScriptedDialogs dialogs;
    InViewer([&] {
        Choose("busy.wmf");
        ExpectNoPreview();
    });
    // One warning for the whole file, however many records it has.
    ASSERT_EQ(dialogs.History().size(), 1u);
    EXPECT_EQ(dialogs.History()[0].text, Warning);
}
