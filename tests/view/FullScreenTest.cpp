// The full-screen view of the preview and the slide show of the stored images.
#include <gtest/gtest.h>

#include "ViewFixture.h"
#include <tests/support/ScriptedDialogs.h>

#include <capture/Config.h>
#include <capture/Utils.h>
#include <vcl/Dialogs.h>

using namespace vcl;
using namespace testing_support;
using namespace std::chrono_literals;

namespace {
// True when the command showed the full-screen window (which is then closed again).
bool Opens(TFullScreen* window, const std::function<void()>& command) {
    bool opened = false;
    // A command that opens a modal window does not return until that window closes, so the look at
    // it has to be queued beforehand and run from the window's own event loop.
    QTimer::singleShot(200, [&] {
        opened = window->isVisible();
        window->close();
    });
    command();
    // When nothing opened, the command returned at once and the timer is still pending. Waiting
    // past its 200 ms lets it fire while the variables it refers to still exist.
    QTest::qWait(300);
    return opened;
}
} // namespace

TEST_F(ViewWindows, FullViewWithNothingPreviewedOpensNothing) {
    EXPECT_FALSE(Opens(fullScreen_, [this] { form_->FullViewButtonClick(nullptr); }));
}

// Runs the same steps for a picture that fits the screen and for one that does not. The first must
// be centred, the second must start at the top left corner with a box large enough to scroll over.
TEST_F(ViewWindows, NaturalSizeViewCaptionsAndCentresOrScrolls) {
    struct Case {
        int w, h;
        bool largerThanScreen;
    } cases[] = {{640, 480, false}, {3000, 2000, true}};
    StoreBitmap("00000012.bmp", 640, 480);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        Select("00000012.bmp");
        // An unsaved edit of the preview is what the view shows.
        PutPicture(c.w, c.h);
        // Queued before the click below, because FullViewButtonClick returns only after the steps
        // have closed the window with Escape.
        WhenShown(fullScreen_, [&] {
            EXPECT_FALSE(fullScreen_->windowFlags() & Qt::FramelessWindowHint);
            EXPECT_EQ(fullScreen_->Caption(), "00000012.BMP (VIEW MODE) " + std::to_string(c.w) +
                                                  "x" + std::to_string(c.h) + " pixels");
            TImage* view = fullScreen_->FullScreenImage;
            EXPECT_EQ(view->size(), QSize(c.w, c.h));
            // The view has to hold a graphic of its own. Closing empties it, and that must not
            // touch the preview in the main window.
            EXPECT_NE(view->Picture().Graphic(), form_->image2->Picture().Graphic());
            const int cw = fullScreen_->ClientWidth(), ch = fullScreen_->ClientHeight();
            if (c.largerThanScreen) {
                EXPECT_EQ(view->pos(), QPoint(0, 0));
                EXPECT_GE(fullScreen_->ClientBox->width(), c.w) << "scrolls to the far edge";
                EXPECT_GE(fullScreen_->ClientBox->height(), c.h);
            } else {
                // For example, a client area 1024 wide puts the 640 wide picture at (1024 - 640) /
                // 2 = 192.
                EXPECT_EQ(view->pos(), QPoint((cw - c.w) / 2, (ch - c.h) / 2));
            }
            TypeAtFullScreen(Qt::Key_Escape);
        });
        form_->FullViewButtonClick(nullptr);
        EXPECT_FALSE(fullScreen_->isVisible());
        EXPECT_TRUE(fullScreen_->FullScreenImage->Picture().Empty());
    }
}

// Turns the fitted style on, views a small and a large picture in it, then turns it off in two
// ways: from the menu and by the reset. The setting, the menu mark and the window style have to
// agree after each change.
TEST_F(ViewWindows, TheFitToggleGivesTheFittedStyleThatShrinksLargePictures) {
    // Called directly, without a click, so Qt has not flipped the mark and the handler must bring
    // it into line with the setting itself.
    form_->FitFullViewtoScreenItemClick(nullptr);
    EXPECT_TRUE(Settings.FitFullView);
    EXPECT_TRUE(form_->FitFullViewtoScreenItem->isChecked());
    EXPECT_TRUE(fullScreen_->FittedStyle());
    EXPECT_TRUE(fullScreen_->windowFlags() & Qt::FramelessWindowHint);

    // Twice the client size in both directions makes the second case too large on any screen, with
    // the same proportions as the client area.
    const int cw = fullScreen_->ClientWidth(), ch = fullScreen_->ClientHeight();
    struct Case {
        int w, h;
    } cases[] = {{320, 200}, {2 * cw, 2 * ch}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        PutPicture(c.w, c.h);
        WhenShown(fullScreen_, [&] {
            TImage* view = fullScreen_->FullScreenImage;
            EXPECT_EQ(fullScreen_->Caption(), "");
            EXPECT_TRUE(view->Stretch());
            int32_t w = 0, h = 0;
            // The expected size comes from FitInBox itself, so this checks that the window uses
            // that result, not the arithmetic behind it.
            FitInBox(c.w, c.h, cw, ch, w, h);
            EXPECT_EQ(view->size(), QSize(w, h));
            EXPECT_EQ(view->pos(), QPoint((fullScreen_->ClientWidth() - w) / 2,
                                          (fullScreen_->ClientHeight() - h) / 2));
            // A press anywhere ends the single view.
            QTest::mouseClick(fullScreen_->ClientBox, Qt::LeftButton, {}, QPoint(2, 2));
        });
        form_->FullViewButtonClick(nullptr);
        EXPECT_FALSE(fullScreen_->isVisible());
    }

    // Clicked in the menu: Qt flips the mark before the handler runs.
    form_->FitFullViewtoScreenItem->trigger();
    EXPECT_FALSE(Settings.FitFullView);
    EXPECT_FALSE(form_->FitFullViewtoScreenItem->isChecked());
    EXPECT_FALSE(fullScreen_->FittedStyle());

    // The reset of all settings turns it off the same way.
    form_->FitFullViewtoScreenItemClick(nullptr);
    // The fitted style was switched on again just above, so that the reset has something to turn
    // off.
    TScriptedDialogs dialogs;
    form_->ResetConfigurationItemClick(nullptr);
    EXPECT_FALSE(Settings.FitFullView);
    EXPECT_FALSE(fullScreen_->FittedStyle());
}

// Three stored files give slides 0 to 2, the last of them unreadable. The steps run from inside
// the open show and depend on each other, since each one starts at the slide where the one before
// stopped.
TEST_F(ViewWindows, TheSlideShowStepsRoundTheListAndSkipsPastBadFiles) {
    StoreBitmap("00000000.bmp", 10, 10);
    StoreBitmap("00000001.bmp", 20, 20);
    StoreBytes("00000002.bmp", "BM not a bitmap at all, just some bytes that are long enough");
    // Fills the preview, so that finding it empty after the show proves that it was cleared.
    PutPicture(5, 5);
    auto caption = [this] { return fullScreen_->Caption(); };
    // Calls the handler directly. The left button goes forward, the right and middle ones go back.
    auto step = [this](TMouseButton b) { fullScreen_->FullScreenImageMouseDown(nullptr, b, 0, 0); };
    WhenShown(fullScreen_, [&] {
        EXPECT_EQ(fullScreen_->SlideCount, 3);
        EXPECT_EQ(caption(), "00000000.BMP (VIEW MODE) 10x10 pixels");
        step(mbRight); // before the first comes the last, which does not load
        EXPECT_EQ(fullScreen_->SlideIndex, 2);
        EXPECT_EQ(caption(), "Invalid/Corrupt Image File: 00000002.BMP");
        EXPECT_TRUE(fullScreen_->FullScreenImage->Picture().Empty());
        // A file that does not load is a slide like any other: its caption names it, the picture
        // is empty and the show goes on.
        EXPECT_TRUE(fullScreen_->isVisible());
        step(mbLeft); // after the last comes the first
        EXPECT_EQ(caption(), "00000000.BMP (VIEW MODE) 10x10 pixels");
        step(mbRight);
        step(mbMiddle);
        step(mbRight);
        // The way back is 0, 2, 1, 0, which also shows that the bad slide is not left out of the
        // round.
        EXPECT_EQ(fullScreen_->SlideIndex, 0) << "three back from the first is the first";

        TypeAtFullScreen(Qt::Key_Right);
        EXPECT_EQ(caption(), "00000001.BMP (VIEW MODE) 20x20 pixels");
        // Up goes forward like Right, here from 1 to 2. Down and Left then go back through 1 to 0.
        TypeAtFullScreen(Qt::Key_Up);
        EXPECT_EQ(fullScreen_->SlideIndex, 2);
        TypeAtFullScreen(Qt::Key_Down);
        TypeAtFullScreen(Qt::Key_Left);
        EXPECT_EQ(fullScreen_->SlideIndex, 0);
        TypeAtFullScreen(Qt::Key_F1);
        EXPECT_TRUE(fullScreen_->isVisible()) << "help leaves the show open";
        // The fixture notes each help call as command, colon, data. One entry ending in the colon
        // means a single call without data.
        EXPECT_EQ(helpAsked_, std::vector<std::string>{std::to_string(HELP_CONTENTS) + ":"});

        // The store read again with fewer files: an entry past the end is not read.
        std::remove((ImageDir + "/00000001.bmp").c_str());
        std::remove((ImageDir + "/00000002.bmp").c_str());
        form_->RefreshItemClick(nullptr);
        // The list now has one file, yet the show still steps from 0 to 1 instead of wrapping. No
        // name exists for that entry, so the caption ends after the colon.
        step(mbLeft);
        EXPECT_EQ(fullScreen_->SlideIndex, 1);
        EXPECT_EQ(caption(), "Invalid/Corrupt Image File: ");
        // A key that neither steps nor asks for help closes the show, even with several slides.
        // Without it ViewAllImageFilesItemClick below would not return.
        TypeAtFullScreen(Qt::Key_A);
    });
    form_->ViewAllImageFilesItemClick(nullptr);
    EXPECT_FALSE(fullScreen_->isVisible());
    EXPECT_TRUE(form_->image2->Picture().Empty()) << "the preview is cleared";
    EXPECT_TRUE(fullScreen_->FullScreenImage->Picture().Empty());
}

// With several slides a press or an arrow steps, but here there is nowhere to step to, so the same
// input has to close the window. Each case opens the view afresh and gives one input.
TEST_F(ViewWindows, OneSlideOrOnePictureClosesOnAnyPressOrKey) {
    StoreBitmap("00000000.bmp", 10, 10);
    struct Case {
        const char* what;
        bool slideShow;
        std::function<void()> act;
    } cases[] = {
        {"press, one slide", true,
         [this] { QTest::mouseClick(fullScreen_->FullScreenImage, Qt::RightButton); }},
        {"arrow, one slide", true, [this] { TypeAtFullScreen(Qt::Key_Right); }},
        {"arrow, single picture", false, [this] { TypeAtFullScreen(Qt::Key_Left); }},
        {"space", false, [this] { TypeAtFullScreen(Qt::Key_Space); }},
        {"enter", false, [this] { TypeAtFullScreen(Qt::Key_Return); }},
        {"comma", false, [this] { TypeAtFullScreen(Qt::Key_Comma); }},
        {"double click", false,
         [this] { QTest::mouseDClick(fullScreen_->ClientBox, Qt::LeftButton, {}, QPoint(2, 2)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The action has to be queued first, as both commands below block until it has closed the
        // window.
        WhenShown(fullScreen_, c.act);
        if (c.slideShow) {
            form_->ViewAllImageFilesItemClick(nullptr);
        } else {
            // A slide show clears the preview, so the file is selected again before a single view.
            Select("00000000.bmp");
            form_->FullViewButtonClick(nullptr);
        }
        EXPECT_FALSE(fullScreen_->isVisible());
    }
}

TEST_F(ViewWindows, ViewAllWithAnEmptyStoreOpensNothingButClearsThePreview) {
    // Gives the preview something to lose, since no slide will be shown.
    PutPicture(5, 5);
    EXPECT_FALSE(Opens(fullScreen_, [this] { form_->ViewAllImageFilesItemClick(nullptr); }));
    EXPECT_TRUE(form_->image2->Picture().Empty());
}

TEST_F(ViewWindows, TheMainWindowOpensTheFullViewFromItsListAndPreview) {
    StoreBitmap("00000003.bmp", 30, 30);
    struct Case {
        const char* what;
        std::function<void()> act;
    } cases[] = {
        {"button", [this] { form_->FullViewButton->click(); }},
        {"Enter in the list",
         [this] {
             form_->activateWindow();
             form_->FileListBox1->setFocus();
             QTest::keyClick(form_->FileListBox1, Qt::Key_Return);
         }},
        {"press on the preview", [this] { QTest::mouseClick(form_->image2, Qt::RightButton); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Select("00000003.bmp");
        bool shown = false;
        // Fires once the action runs an event loop, as the modal view does. Closing the window
        // from here is what lets the action return, with the result already stored in shown.
        QTimer::singleShot(0, [&] {
            shown = WaitUntil([this] { return fullScreen_->isVisible(); }, 5s);
            if (shown) fullScreen_->close();
        });
        c.act();
        EXPECT_TRUE(shown);
    }
}
