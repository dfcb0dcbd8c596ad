// The crop window: the rubber band, the popup menu, the keys, and the cut picture that comes
// back into the preview.
#include <gtest/gtest.h>

#include "EditFixture.h"
#include <tests/support/ScriptedDialogs.h>

#include <capture/Config.h>
#include <vcl/Dialogs.h>

#include <QContextMenuEvent>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

using namespace vcl;
using namespace testing_support;
using namespace std::chrono_literals;

// Drives the crop command from start to finish and checks the bitmap it leaves in the preview.
// Each test puts a known pattern into the preview, hands its steps to Crop, which runs them while
// the command is still in progress, and afterwards compares pixels with the pattern at the
// expected offset. Whatever depends on the open window has to be read inside the steps, since Crop
// closes the window before it returns. The window's Tag tells the outcomes apart: -1 after a crop,
// 0 when it was left without one.
class CropWindow : public EditWindow {
  protected:
    // Runs the crop command; steps run while the crop window is shown. A window still open
    // afterwards is closed, so a failing step cannot hang the test.
    void Crop(const std::function<void()>& steps) {
        bool ran = false;
        // Queued before the command starts, because cropbuttonClick returns only once the window
        // is done with; the timer fires from the event loop that runs meanwhile. An ASSERT in the
        // steps leaves only the steps, so the closing below still happens and the test goes on
        // after Crop.
        QTimer::singleShot(0, [&] {
            ran = true;
            if (QTest::qWaitForWindowExposed(crop_)) {
                QTest::qWait(50);
                steps();
            } else {
                ADD_FAILURE() << "the crop window did not show";
            }
            if (crop_->isVisible()) crop_->close();
        });
        form_->cropbuttonClick(nullptr);
        // Still false if the command returned without ever running an event loop, in which case
        // none of the checks in the steps took place.
        EXPECT_TRUE(ran);
    }
    // Calls the handlers directly with picture coordinates, so points outside the picture can be
    // given too. The release is what brings up the popup menu.
    void Drag(int x0, int y0, int x1, int y1) {
        crop_->FullScreenImageMouseDown(mbLeft, x0, y0);
        crop_->FullScreenImageMouseMove(true, x1, y1);
        crop_->FullScreenImageMouseUp(mbLeft, x1, y1);
    }
    // In coordinates of the visible area, not of the picture: scrolled by 200, a drag from column
    // 210 gives a frame at 10. A hidden frame reads as an empty rectangle.
    QRect Frame() const { return crop_->frame->isVisible() ? crop_->frame->geometry() : QRect(); }
};

TEST_F(CropWindow, CropCutsThePreviewToTheFrame) {
    LoadPattern("00000012.bmp", 640, 480);
    TScriptedDialogs dialogs;
    dialogs.Answer(mrOk);
    std::string title;
    Crop([&] {
        title = crop_->windowTitle().toStdString();
        EXPECT_TRUE(crop_->isMaximized());
        Drag(100, 50, 300, 200);
        EXPECT_TRUE(crop_->CropPopupMenu->isVisible());
        crop_->DoCropItem->trigger();
    });
    EXPECT_EQ(title, "00000012.BMP (CROP MODE) 640x480 pixels");
    const TBitmap& bmp = *Preview();
    ASSERT_EQ(bmp.Width(), 200);
    ASSERT_EQ(bmp.Height(), 150);
    for (int y = 0; y < 150; y += 3)
        for (int x = 0; x < 200; x += 3)
            ASSERT_EQ(Pixel(bmp, x, y), Pattern(100 + x, 50 + y)) << x << "," << y;
    // The loops step by 3 and end at 198 and 147, so the last corner is checked by itself. The
    // frame's far edge is exclusive: dragging to 300,200 takes 299,199 as the last pixel.
    EXPECT_EQ(Pixel(bmp, 199, 149), Pattern(299, 199));
    ASSERT_EQ(dialogs.History().size(), 1u);
    EXPECT_EQ(dialogs.History()[0].text, ReminderText);
    EXPECT_EQ(form_->ModifiedFileName, form_->FileListBox1->FileName());
    EXPECT_EQ(PanelSize(), FittedPanel(200, 150));
    EXPECT_EQ(crop_->Tag, -1);
}

// The cases drag in different directions and past the edges. In a 300x200 picture, 250,150 to
// 900,700 is clamped to 300,200 and leaves 50x50; 100,100 to -40,-30 is clamped to 0,0 and leaves
// 100x100.
TEST_F(CropWindow, TheFrameSpansStartAndClampedMousePointEitherWay) {
    PutPattern(300, 200);
    Settings.ShowSaveReminder = false;
    struct Case {
        int x0, y0, x1, y1;
        QRect frame;
    } cases[] = {
        {10, 20, 50, 80, {10, 20, 40, 60}}, {50, 80, 10, 20, {10, 20, 40, 60}},
        {50, 20, 10, 80, {10, 20, 40, 60}}, {250, 150, 900, 700, {250, 150, 50, 50}},
        {0, 0, 300, 200, {0, 0, 300, 200}}, {100, 100, -40, -30, {0, 0, 100, 100}},
    };
    Crop([&] {
        for (const Case& c : cases) {
            Drag(c.x0, c.y0, c.x1, c.y1);
            EXPECT_EQ(Frame(), c.frame) << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1;
            crop_->CropPopupMenu->hide();
        }
        // The last frame holds the whole picture: cropping keeps all of it.
        Drag(0, 0, 300, 200);
        crop_->DoCropItem->trigger();
    });
    ASSERT_EQ(Preview()->Width(), 300);
    ASSERT_EQ(Preview()->Height(), 200);
    EXPECT_EQ(Pixel(*Preview(), 299, 199), Pattern(299, 199));
}

TEST_F(CropWindow, AScrolledWindowCropsFromTheScrolledColumn) {
    PutPattern(3000, 100);
    Settings.ShowSaveReminder = false;
    Crop([&] {
        // The picture is 3000 wide so that it outgrows the window; without a scroll bar the test
        // would prove nothing.
        QScrollBar* bar = crop_->ClientArea->horizontalScrollBar();
        ASSERT_TRUE(bar->isVisible());
        bar->setValue(200);
        QTest::qWait(20);
        // Mouse positions come in picture coordinates.
        Drag(210, 5, 260, 45);
        EXPECT_EQ(Frame(), QRect(10, 5, 50, 40));
        crop_->DoCropItem->trigger();
    });
    ASSERT_EQ(Preview()->Width(), 50);
    // Frame column 10 plus the scroll offset 200 is picture column 210; leaving out the offset
    // would cut from column 10.
    EXPECT_EQ(Pixel(*Preview(), 0, 0), Pattern(210, 5));
    EXPECT_EQ(Pixel(*Preview(), 49, 39), Pattern(259, 44));
}

TEST_F(CropWindow, AClickWithoutAMoveOffersNoCrop) {
    PutPattern(100, 100);
    TScriptedDialogs dialogs;
    bool stillOpen = false;
    Crop([&] {
        crop_->FullScreenImageMouseDown(mbLeft, 30, 30);
        crop_->FullScreenImageMouseUp(mbLeft, 30, 30);
        EXPECT_FALSE(crop_->CropPopupMenu->isVisible());
        // Triggered although the menu is not offered: without a frame the command must neither cut
        // nor close the window.
        crop_->DoCropItem->trigger();
        stillOpen = crop_->isVisible();
    });
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(Preview()->Width(), 100);
    EXPECT_TRUE(dialogs.History().empty());
    EXPECT_EQ(crop_->Tag, 0);
}

TEST_F(CropWindow, ThePreviewAndTheCropWindowNeverShareABitmap) {
    PutPattern(50, 50);
    Crop([&] {
        Settings.ShowSaveReminder = false;
        // Changes the preview's pixels while the crop window is open; a shared bitmap would show
        // the inverted colours there as well.
        form_->InvertColorsItemClick(nullptr);
        EXPECT_EQ(Pixel(*crop_->FullScreenImage->Picture().Bitmap(), 1, 1), Pattern(1, 1));
    });
}

TEST_F(CropWindow, KeysCloseTheWindowButF1AndCtrlKeepIt) {
    PutPattern(100, 100);
    TScriptedDialogs dialogs;
    std::vector<std::string> helpAsked;
    // The handler refers to a local of this test, so it has to be taken out again at the end.
    Application->SetHelpHandler([&](const std::string&, int command, const std::string& key) {
        EXPECT_EQ(command, HELP_PARTIALKEY);
        helpAsked.push_back(key);
        return true;
    });
    for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Q, Qt::Key_Shift, Qt::Key_Left}) {
        bool closed = false;
        Crop([&] {
            Drag(10, 10, 60, 60);
            crop_->CropPopupMenu->hide();
            QTest::keyClick(crop_->FullScreenImage, key);
            // Polled inside the steps, because Crop closes a window that is still open and would
            // hide a key that did nothing.
            closed = WaitUntil([&] { return !crop_->isVisible(); }, 2s);
        });
        EXPECT_TRUE(closed) << key;
        // A frame had been drawn, yet leaving by key discards it.
        EXPECT_EQ(crop_->Tag, 0);
        EXPECT_EQ(Preview()->Width(), 100);
    }
    bool open = false, menu = false;
    QPoint menuAt, centre;
    Crop([&] {
        EXPECT_FALSE(crop_->frame->isVisible());
        QTest::keyClick(crop_->FullScreenImage, Qt::Key_F1);
        QTest::keyClick(crop_->FullScreenImage, Qt::Key_Control);
        menu = WaitUntil([&] { return crop_->CropPopupMenu->isVisible(); }, 2s);
        menuAt = crop_->CropPopupMenu->geometry().center();
        QWidget* client = crop_->ClientArea->viewport();
        centre = client->mapToGlobal(QPoint(client->width() / 2, client->height() / 2));
        open = crop_->isVisible();
        crop_->CropPopupMenu->hide();
    });
    // Exactly one request: F1 asks for help, Ctrl only opens the menu, centred over the visible
    // area.
    EXPECT_EQ(helpAsked, std::vector<std::string>{"Image Cropping"});
    EXPECT_TRUE(open);
    EXPECT_TRUE(menu);
    EXPECT_NEAR(menuAt.x(), centre.x(), 3);
    EXPECT_TRUE(dialogs.History().empty());
    Application->SetHelpHandler(nullptr);
}

TEST_F(CropWindow, TheMouseDragsTheFrameAndTheMenuCrops) {
    PutPattern(400, 300);
    Settings.ShowSaveReminder = false;
    bool menu = false;
    Crop([&] {
        QWidget* image = crop_->FullScreenImage;
        QTest::mousePress(image, Qt::LeftButton, {}, QPoint(20, 30));
        QTest::mouseMove(image, QPoint(60, 50));
        // The second move must replace the frame of the first: the result spans 20,30 to 120,90,
        // not to 60,50.
        QTest::mouseMove(image, QPoint(120, 90));
        QTest::mouseRelease(image, Qt::LeftButton, {}, QPoint(120, 90));
        menu = WaitUntil([&] { return crop_->CropPopupMenu->isVisible(); }, 2s);
        EXPECT_EQ(Frame(), QRect(20, 30, 100, 60));
        // Dismissed, the menu comes back with the right button, on the picture as on the frame.
        for (QWidget* on : {image, static_cast<QWidget*>(crop_->frame)}) {
            crop_->CropPopupMenu->hide();
            QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                                    on->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(on, &event);
            EXPECT_TRUE(crop_->CropPopupMenu->isVisible());
        }
        EXPECT_EQ(Frame(), QRect(20, 30, 100, 60));
        crop_->DoCropItem->trigger();
    });
    EXPECT_TRUE(menu);
    ASSERT_EQ(Preview()->Width(), 100);
    EXPECT_EQ(Pixel(*Preview(), 0, 0), Pattern(20, 30));
}

TEST_F(CropWindow, ThePopupsSeparatorIsALineWithoutText) {
    PutPattern(100, 100);
    QRect separator, item;
    QImage menu;
    Crop([&] {
        Drag(10, 10, 60, 60);
        ASSERT_TRUE(WaitUntil([&] { return crop_->CropPopupMenu->isVisible(); }, 2s));
        QTest::qWait(50);
        separator = crop_->CropPopupMenu->actionGeometry(crop_->N1);
        item = crop_->CropPopupMenu->actionGeometry(crop_->CancelItem);
        menu = crop_->CropPopupMenu->grab().toImage();
        crop_->CropPopupMenu->hide();
    });
    // Stays null if the popup never appeared, since the ASSERT above ends only the steps.
    ASSERT_FALSE(menu.isNull());
    EXPECT_LT(separator.height(), item.height());
    // The line is light; a caption would be drawn in the dark text colour.
    const qreal scale = menu.devicePixelRatio();
    int dark = 0;
    // Geometry is in logical pixels and the grab in device pixels: at a ratio of 2, point 5,7 is
    // read at 10,14. QRect's bottom and right are inclusive, hence <=.
    for (int y = separator.top(); y <= separator.bottom(); ++y)
        for (int x = separator.left(); x <= separator.right(); ++x)
            if (qGray(menu.pixel(QPoint(x, y) * scale)) < 128) ++dark;
    EXPECT_EQ(dark, 0);
}

TEST_F(CropWindow, EveryOtherKeyOfTheKeyboardClosesTheWindow) {
    PutPattern(100, 100);
    // Typed on the X server's keyboard, as the user types them.
    for (const char* key : {",", ".", "-", "/", ";", "Caps_Lock", "Pause", "Menu", "Super_L"}) {
        bool closed = false;
        Crop([&] {
            crop_->activateWindow();
            // These keys go to whichever window has the keyboard, not to a given widget, so the
            // crop window must be active before typing.
            ASSERT_TRUE(QTest::qWaitForWindowActive(crop_));
            TypeChord({key});
            closed = WaitUntil([&] { return !crop_->isVisible(); }, 2s);
        });
        EXPECT_TRUE(closed) << key;
        EXPECT_EQ(crop_->Tag, 0);
        // Caps Lock is a lock: a second press leaves the keyboard as it was.
        if (std::string(key) == "Caps_Lock") TypeChord({key});
    }
}
