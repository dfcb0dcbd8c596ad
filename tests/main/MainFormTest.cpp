// The main window as its handlers see it: settings applied and reset, the capture key's menu,
// the exception handler, Esc, the preview of the selected file and saving the preview.
#include <gtest/gtest.h>

#include <tests/support/MainWindowFixture.h>
#include <tests/support/TestSupport.h>
#include <tests/support/ScriptedDialogs.h>

#include <capture/Config.h>
#include <capture/Main.h>
#include <capture/Startup.h>
#include <jpegcodec/JPEGLibraryBinding.h>
#include <vcl/Dialogs.h>
#include <vcl/SysUtils.h>
#include <vcl/Text.h>

#include <QApplication>
#include <QMenuBar>
#include <QFontMetrics>
#include <QTest>

#include <filesystem>
#include <map>

using namespace vcl;
using namespace testing_support;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Drives a real main window through its handlers and checks what they leave behind: the global
// Settings, the preview panel's size, the status line, the files in the store and the message
// boxes. Many tests put a picture on image2, or store files and select one, then call a handler
// directly and read the results back. Answers to message boxes are queued before the handler runs,
// and the dialogs' history tells which boxes came up and in what order. Each test gets a new
// window, while Settings and Application are globals that the fixture sets up again.
TEST_F(MainWindow, AppExceptionClearsThePreviewAndWarns) {
    TScriptedDialogs dialogs;
    dialogs.Answer(mrOk);
    PutPicture(50, 50);
    form_->Panel1->resize(54, 54);
    form_->ModifiedFileName = "x";
    // Dispatch has to catch the exception and pass it to the application's handler; one that
    // escaped would fail the test here. The panel starts at 54 by 54, the 50 by 50 picture plus 4,
    // so its return to 130 by 130 shows that the preview was really cleared.
    Application->Dispatch([] { throw EInOutError("Disk full", 28); });
    EXPECT_TRUE(form_->image2->Picture().Empty());
    EXPECT_EQ(PanelSize(), QSize(130, 130));
    EXPECT_EQ(form_->ModifiedFileName, "");
    ASSERT_EQ(dialogs.History().size(), 1u);
    EXPECT_EQ(dialogs.History()[0].text, "Disk full");
    EXPECT_EQ(dialogs.History()[0].type, mtWarning);
    EXPECT_EQ(dialogs.History()[0].buttons, static_cast<TMsgDlgButtons>(mbOK));
}

TEST_F(MainWindow, EscMakesTheProgramAnIconFromAnyControl) {
    form_->activateWindow();
    // The list box takes the focus so that the key arrives at a child control first. The form must
    // still see it there.
    form_->FileListBox1->setFocus();
    QTest::keyClick(form_->FileListBox1, Qt::Key_Escape);
    // The window system may minimize the window some time after the request, so the state is
    // polled for up to five seconds.
    EXPECT_TRUE(WaitUntil([&] { return form_->isMinimized(); }, 5s));
}

TEST_F(MainWindow, TheCaptureKeyMenuShowsOneKeyAndFallsBackToPrintScreen) {
    QAction* items[] = {form_->PrintScreenItem, form_->F5Item, form_->F6Item, form_->F7Item,
                        form_->F8Item};
    // Returns the marks of the five items in the order of the array above. Comparing the whole
    // vector also catches an old mark that stayed on beside the new one.
    auto checked = [&] {
        std::vector<bool> c;
        for (QAction* a : items)
            c.push_back(a->isChecked());
        return c;
    };
    form_->SetCaptureKey(VK_F7);
    EXPECT_EQ(Settings.CaptureKey, VK_F7);
    EXPECT_EQ(checked(), (std::vector<bool>{false, false, false, true, false}));
    // 'A' is not among the menu's keys. The setting itself has to become VK_SNAPSHOT, not just the
    // mark, so that the menu and Settings agree.
    form_->SetCaptureKey('A');
    EXPECT_EQ(Settings.CaptureKey, VK_SNAPSHOT);
    EXPECT_EQ(checked(), (std::vector<bool>{true, false, false, false, false}));
    form_->WMRemoteCommand(rcKeyF5);
    EXPECT_EQ(checked(), (std::vector<bool>{false, true, false, false, false}));
}

// Each command code has one action: in the table of commands, or as a capture key's code.
TEST(RemoteCommands, EveryCommandCodeHasOneAction) {
    std::map<int32_t, int> actions;
    for (const TRemoteCommand& command : RemoteCommands)
        ++actions[command.Code];
    for (const TCaptureKey& key : CaptureKeys)
        ++actions[key.RemoteCode];
    // The codes rise from rcKeyF8 to rcClose. The three start codes must have no action in either
    // table, the others exactly one; a code found in both tables would count 2.
    for (int32_t code = rcKeyF8; code <= rcClose; ++code) {
        const bool start = code == rcStartProgram || code == rcStartHidden || code == rcStartShown;
        EXPECT_EQ(actions[code], start ? 0 : 1) << code;
    }
    // Reading actions[code] above added an entry for every code of the range, the start codes
    // included, so the map holds 31 entries for 0 to -30. A code outside the range in either table
    // would make a 32nd.
    EXPECT_EQ(actions.size(), 31u) << "a code outside 0 to -30";
}

// A capture key's menu item, its handler and its remote code choose the same key and mark it.
TEST_F(MainWindow, EachCaptureKeyIsChosenAlikeByItsItemAndItsCode) {
    for (const TCaptureKey& key : CaptureKeys) {
        SCOPED_TRACE(key.Name);
        // Another key is chosen first, so that the checks can't pass on a key left from the step
        // before. VK_F8 is that other key, except when F8 itself is tested; then it is VK_F7.
        form_->SetCaptureKey(key.Key == VK_F8 ? VK_F7 : VK_F8);
        (form_->*key.Item)->trigger();
        EXPECT_EQ(Settings.CaptureKey, key.Key);
        EXPECT_TRUE((form_->*key.Item)->isChecked());
        // Moves away from the key again, since the menu item has just chosen it and the remote
        // code must do so by itself.
        form_->SetCaptureKey(key.Key == VK_F8 ? VK_F7 : VK_F8);
        form_->WMRemoteCommand(key.RemoteCode);
        EXPECT_EQ(Settings.CaptureKey, key.Key);
        EXPECT_TRUE((form_->*key.Item)->isChecked());
    }
}

TEST_F(MainWindow, ResetPutsSettingsBackButKeepsTheNumbering) {
    TScriptedDialogs dialogs;
    // Apart from the counter, each setting changed here gets a value other than the one expected
    // after the reset, so a setting that the reset forgot shows up below.
    Settings.CaptureCounter = 41;
    Settings.CompressionQuality = 20;
    Settings.JPGComment = "mine";
    Settings.FitFullView = true;
    Settings.HideOnStartup = true;
    Settings.PrintedWidth = 7.5f;
    Settings.ShowStatusBar = false;
    // The label is hidden by hand because assigning the setting does not touch the window. The
    // reset has to bring back both the setting and the visible label.
    form_->StatusLine->hide();
    vcl::SetColor(form_->FileListBox1, 0x123456);
    form_->SetCaptureKey(VK_F8);
    form_->ResetConfigurationItemClick(nullptr);
    EXPECT_EQ(Settings.CaptureCounter, 41);
    EXPECT_EQ(Settings.CompressionQuality, 75);
    EXPECT_EQ(Settings.JPGComment, "");
    EXPECT_FALSE(Settings.FitFullView);
    EXPECT_FALSE(Settings.HideOnStartup);
    EXPECT_EQ(Settings.PrintedWidth, 3.0f);
    EXPECT_EQ(Settings.CaptureKey, VK_SNAPSHOT);
    EXPECT_TRUE(Settings.ShowStatusBar);
    EXPECT_FALSE(form_->StatusLine->isHidden());
    EXPECT_EQ(GetColor(form_->FileListBox1, 0), clWindow);
    // The compressor holds a quality of its own beside Settings.CompressionQuality, so the reset
    // must reach it too, or the next JPEG would still be written with the old value.
    EXPECT_EQ(form_->JPEGFileCompressor1->Quality(), 75);
    EXPECT_TRUE(dialogs.History().empty()) << "the reset asked something";
}

TEST_F(MainWindow, HintsGoToTheStatusLineWhileItIsOn) {
    // Without a handler the hint would have no way to the status line, so there would be nothing
    // to test further on.
    ASSERT_TRUE(Application->OnHint);
    Application->SetHint("Set image size for printed pages");
    EXPECT_EQ(form_->StatusLine->Caption(), "Set image size for printed pages");
}

TEST_F(MainWindow, ThePreviewFitsTheSelectedPictureIntoItsBox) {
    struct Case {
        const char* name;
        int w, h;
        // The panel's expected size is 4 more each way than the picture shown in it. A picture of
        // 50 by 40 fits unscaled and gives 54 by 44. One of 36000 by 300 is scaled to 126 wide,
        // which leaves a height of 1, and so gives 130 by 5.
        QSize panel;
    } cases[] = {
        {"00000001.bmp", 1024, 768, {130, 98}},
        {"00000002.bmp", 800, 600, {129, 98}},
        {"00000003.bmp", 50, 40, {54, 44}},
        // Sides beyond 16 bits.
        {"00000004.bmp", 36000, 300, {130, 5}},
        {"00000005.bmp", 300, 36000, {5, 130}},
    };
    for (const Case& c : cases)
        StoreBitmap(c.name, c.w, c.h);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Select(c.name);
        EXPECT_EQ(PanelSize(), c.panel);
        // Only the view is scaled: the picture keeps its full width, so saving or cropping does
        // not work on a reduced copy.
        EXPECT_EQ(form_->image2->Picture().Width(), c.w);
    }
    // A refresh drops the selection along with the preview. The panel goes back to its empty size,
    // and an index of -1 means that no file is selected.
    form_->RefreshItemClick(nullptr);
    EXPECT_TRUE(form_->image2->Picture().Empty());
    EXPECT_EQ(PanelSize(), QSize(130, 130));
    EXPECT_EQ(form_->FileListBox1->ItemIndex(), -1);
}

TEST_F(MainWindow, AJPEGFileShowsItsCommentAsPlainText) {
    TBitmap bmp(16, 16, 24);
    // The comment looks like markup on purpose: a label that took it for rich text would show bold
    // words in place of the tags.
    form_->JPEGFileCompressor1->SetComment("<b>not bold</b>");
    form_->JPEGFileCompressor1->CompressBitmapToFile(bmp, ImageDir + "/a.jpg");
    StoreBitmap("b.bmp", 8, 8);
    Select("a.jpg");
    EXPECT_EQ(form_->StatusLine->Caption(), "JPG Comment: <b>not bold</b>");
    EXPECT_EQ(form_->LastJPGComment, "<b>not bold</b>");
    // A bitmap selected after the JPEG must clear the caption, or the old comment would seem to
    // belong to the new file.
    Select("b.bmp");
    EXPECT_EQ(form_->StatusLine->Caption(), "");
}

TEST_F(MainWindow, AnUnreadableFileReachesTheExceptionHandler) {
    WriteFileBytes(ImageDir + "/00000001.bmp", {'B', 'M', 0, 0});
    // A bitmap that ends in its last row: no picture with black rows, but the warning.
    StoreBitmap("00000002.bmp", 8, 6);
    // A row of 8 pixels takes 24 bytes in the file, so the whole file has 54 + 6 * 24 = 198 bytes.
    // Cut to 184, it keeps its header, five full rows and 10 bytes of the sixth.
    std::filesystem::resize_file(Stored("00000002.bmp"), 54 + 5 * 24 + 10);
    // The handler captures the test object and uses form_, so it must not outlive them; TearDown
    // removes it before it deletes the form.
    Application->OnException = [this](TObject* s, const Exception& e) {
        form_->AppException(s, e);
    };
    for (const char* name : {"00000001.bmp", "00000002.bmp"}) {
        SCOPED_TRACE(name);
        // The script is made anew for each file, so the history starts empty and must hold exactly
        // one box.
        TScriptedDialogs dialogs;
        dialogs.Answer(mrOk);
        Select(name);
        ASSERT_EQ(dialogs.History().size(), 1u);
        EXPECT_EQ(dialogs.History()[0].type, mtWarning);
        EXPECT_EQ(dialogs.History()[0].text, "Bitmap image is not valid");
        EXPECT_TRUE(form_->image2->Picture().Empty());
        EXPECT_EQ(PanelSize(), QSize(130, 130));
    }
}

TEST_F(MainWindow, SavingChoosesTheFormatByExtensionAndClearsThePreview) {
    struct Case {
        const char* name;
        bool bmp;
    } cases[] = {{"PIC.BMP", true}, {"pic.jpg", false}, {"pic.jpeg", false}, {"pic", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Put back for each name, because a successful save clears the preview and would leave the
        // next round nothing to write.
        PutPicture(20, 10);
        std::string target = ImageDir + "/" + c.name;
        EXPECT_EQ(form_->SaveImageToFile(target), srWritten);
        std::vector<uint8_t> bytes = ReadFileBytes(target);
        ASSERT_GE(bytes.size(), 2u);
        // A row of 20 pixels takes 60 bytes, already a multiple of 4, so ten rows and the 54
        // header bytes make 654. The other names, the one without an extension included, must
        // begin with FF D8, the start of a JPEG stream.
        if (c.bmp) {
            EXPECT_EQ(bytes.size(), 54u + 60 * 10);
            EXPECT_EQ(bytes[0], 'B');
        } else {
            EXPECT_EQ(bytes[0], 0xFF);
            EXPECT_EQ(bytes[1], 0xD8);
        }
        EXPECT_TRUE(form_->image2->Picture().Empty());
    }
    // The list shows the new files, and nothing temporary is left in the store.
    EXPECT_EQ(form_->FileListBox1->Count(), 2); // PIC.BMP and pic.jpg match the mask
    for (const auto& e : fs::directory_iterator(ImageDir))
        EXPECT_EQ(e.path().filename().string().find('~'), std::string::npos) << e.path();
}

TEST_F(MainWindow, ATargetThatCannotBeReplacedIsAnInputOutputErrorAndKeepsThePreview) {
    TScriptedDialogs dialogs;
    // Two answers, because the failure brings up two boxes: the error first, then the advice to
    // crop or resize.
    dialogs.Answer(mrOk);
    dialogs.Answer(mrOk);
    // A file can't be renamed over a directory, so a directory under the target's name makes the
    // save fail without any change to permissions.
    fs::create_directory(ImageDir + "/taken.bmp");
    PutPicture(20, 10);
    EXPECT_EQ(form_->SaveImageToFile(ImageDir + "/taken.bmp"), srInOutError);
    EXPECT_TRUE(fs::is_directory(ImageDir + "/taken.bmp"));
    // The picture has to stay after this failure, since the second box tells the user to crop or
    // resize it and save again.
    EXPECT_FALSE(form_->image2->Picture().Empty());
    ASSERT_EQ(dialogs.History().size(), 2u);
    EXPECT_EQ(dialogs.History()[0].type, mtError);
    EXPECT_EQ(dialogs.History()[0].text,
              "Zelvane: Error writing new/updated file to disk!  Disk/file I/O error!  "
              "Check free disk space and/or drive/file access.");
    EXPECT_EQ(dialogs.History()[1].type, mtInformation);
    // rfind with position 0 looks only at the start of the text, so a result of 0 means that the
    // text begins with these words.
    EXPECT_EQ(dialogs.History()[1].text.rfind("Zelvane: Try crop/resize image before saving", 0),
              0u);
    // One entry, the directory itself: the failed save has left no temporary file beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(ImageDir), {}), 1);
}

TEST_F(MainWindow, OtherFailuresShowTheirBoxesAndGoOnToTheCaller) {
    TScriptedDialogs dialogs;
    PutPicture(20, 10);
    // The missing directory makes creating the file fail. Unlike the input/output error above,
    // which comes back as srInOutError, this exception reaches the caller, and it does so after
    // both boxes were shown.
    EXPECT_THROW(form_->SaveImageToFile(ImageDir + "/no/such/dir/x.bmp"), EFCreateError);
    ASSERT_EQ(dialogs.History().size(), 2u);
    EXPECT_NE(dialogs.History()[0].text.find("Unidentified system error!"), std::string::npos);
}

TEST_F(MainWindow, ACaptureTakesTheNextFreeNumber) {
    // The counter holds the last number used. From 5 the capture tries 6 and 7, finds both files
    // there and takes 8, which is then the new counter.
    Settings.CaptureCounter = 5;
    StoreBitmap("00000006.bmp", 4, 4);
    StoreBitmap("00000007.bmp", 4, 4);
    PutPicture(30, 20);
    form_->image2Capture(form_->image2);
    EXPECT_EQ(Settings.CaptureCounter, 8);
    // A row of 30 pixels has 90 bytes and is padded to 92, the next multiple of 4, so the file has
    // 54 + 92 * 20 = 1894 bytes.
    EXPECT_EQ(ReadFileBytes(ImageDir + "/00000008.bmp").size(), 54u + 92 * 20);
    EXPECT_TRUE(form_->image2->Picture().Empty());
}

TEST_F(MainWindow, BMPJPGWritesTheOtherFormatBesideTheSelectedFile) {
    TScriptedDialogs dialogs;
    StoreBitmap("00000001.bmp", 10, 10);
    Select("00000001.bmp");
    form_->BMPJPGButtonClick(nullptr);
    EXPECT_TRUE(FileExists(ImageDir + "/00000001.jpg"));
    EXPECT_TRUE(dialogs.History().empty());

    // Asked before an existing file is replaced; No keeps it.
    std::vector<uint8_t> before = ReadFileBytes(ImageDir + "/00000001.jpg");
    Select("00000001.bmp");
    dialogs.Answer(mrNo);
    form_->BMPJPGButtonClick(nullptr);
    ASSERT_EQ(dialogs.History().size(), 1u);
    // The question shows the path in upper case, while the file on disk keeps its lower-case name,
    // as the next check reads it.
    EXPECT_EQ(dialogs.History()[0].text,
              "Replace existing: " + UpperCase(ImageDir) + "/00000001.JPG?");
    EXPECT_EQ(ReadFileBytes(ImageDir + "/00000001.jpg"), before);
}

TEST_F(MainWindow, SaveModsWithNothingModifiedDoesNothing) {
    // Nothing selected and nothing modified: both names are empty, and equal.
    TScriptedDialogs dialogs;
    StoreBitmap("00000001.bmp", 10, 10);
    form_->ClearPreview();
    // There is a picture to save, so only the comparison of the names can hold the save back. Two
    // empty names compare equal, and equality alone must not count as a modified file.
    PutPicture(20, 10);
    ASSERT_TRUE(form_->FileListBox1->FileName().empty());
    ASSERT_TRUE(form_->ModifiedFileName.empty());
    EXPECT_NO_THROW(form_->SaveButtonClick(nullptr));
    EXPECT_TRUE(dialogs.History().empty()) << "a save was tried under an empty name";
    // A save would have cleared the preview, so the picture still being there is a second sign
    // that none took place.
    EXPECT_FALSE(form_->image2->Picture().Empty());
    EXPECT_EQ(std::distance(fs::directory_iterator(ImageDir), {}), 1);

    // A file selected other than the modified one (none) is left alone as well.
    std::vector<uint8_t> before = ReadFileBytes(ImageDir + "/00000001.bmp");
    Select("00000001.bmp");
    form_->SaveButtonClick(nullptr);
    EXPECT_TRUE(dialogs.History().empty());
    EXPECT_EQ(ReadFileBytes(ImageDir + "/00000001.bmp"), before);
}

TEST_F(MainWindow, WithoutTheHotKeyLibraryTheWindowKeepsSayingSo) {
    // The tests' own directory has no DAXOSPRT.DLL beside them.
    const std::string missing = "The capture key is off: DAXOSPRT.DLL could not be loaded.";
    // With no library loaded the entry stays null, so whatever would call it has to check it
    // first.
    EXPECT_EQ(form_->HotKeyLibrary.KBRegister, nullptr);
    EXPECT_EQ(form_->StatusLine->Caption(), missing);
    EXPECT_TRUE(form_->CaptureKeyStateItem->isVisible());
    EXPECT_EQ(vcl::ToAnsi(form_->CaptureKeyStateItem->text()), missing);
    // After a hint, the status line says it again.
    Application->SetHint("Crop selected image");
    Application->SetHint("");
    EXPECT_EQ(form_->StatusLine->Caption(), missing);
    form_->SetCaptureKey(VK_F5); // no call through the missing entry
    // The chosen key is stored even though it can't be registered, and the trouble is still
    // reported.
    EXPECT_EQ(Settings.CaptureKey, VK_F5);
    EXPECT_EQ(form_->CaptureKeyTrouble(), missing);
}

TEST_F(MainWindow, TheFirstFocusIsTheStatusLineSoTypedKeysSelectNoFile) {
    StoreBitmap("00000000.bmp");
    form_->RefreshItemClick(nullptr);
    form_->activateWindow();
    // Typed keys go to the active window, and no widget has the focus before the window is active.
    ASSERT_TRUE(WaitUntil([&] { return form_->isActiveWindow(); }, 5s));
    EXPECT_EQ(QApplication::focusWidget(), form_->StatusLine);
    TypeChord({"Home"});
    // The condition is never true, so this just lets events run for 200 ms. Without it the index
    // would be read before a wrongly delivered Home key could select the first file.
    WaitUntil([] { return false; }, 200ms);
    EXPECT_EQ(form_->FileListBox1->ItemIndex(), -1);
}

namespace {
class MainWindowInALongPath : public MainWindow {
  protected:
    std::string ProgramDirName() const override {
        return "a program directory whose name is longer than the label was";
    }
};
} // namespace

TEST_F(MainWindowInALongPath, ThePathLabelTakesTheWidthOfItsText) {
    QString text = form_->Label1->text();
    // Makes sure that the path is long enough for the test to mean something; a short text would
    // fit a label of fixed width too.
    ASSERT_GT(text.size(), 60);
    EXPECT_GE(form_->Label1->width(), QFontMetrics(form_->Label1->font()).horizontalAdvance(text));
}

TEST_F(MainWindow, TheFormsSizeIsTheOuterSizeAndTheBarsSpanTheWindow) {
    // Width() and Height() count the window's frame, while Qt's width() does not: 488 is 480 plus
    // 8 for the two side borders.
    EXPECT_EQ(form_->Width(), 488);
    EXPECT_EQ(form_->Height(), 302);
    EXPECT_EQ(form_->width(), 480);
    // The inner height is read from the window rather than written down; the status line must end
    // exactly at its bottom, whatever the height is.
    const int client = form_->centralWidget()->height();
    EXPECT_EQ(form_->SpeedBar->geometry(), QRect(0, 0, 480, 33));
    EXPECT_EQ(form_->StatusLine->geometry(), QRect(0, client - 23, 480, 23));
    // The controls keep their places, above the status line.
    EXPECT_EQ(form_->FileListBox1->geometry(), QRect(16, 88, 130, 130));
    // bottom() is the last row inside the rectangle, here 88 + 130 - 1 = 217, so the status line
    // has to start at 218 or lower.
    EXPECT_LT(form_->FileListBox1->geometry().bottom(), form_->StatusLine->y());
}

TEST_F(MainWindow, TheHintsOfMenuTitlesAndSubmenusReachTheStatusLineUnderThePointer) {
    form_->activateWindow();
    ASSERT_TRUE(WaitUntil([&] { return form_->isActiveWindow(); }, 5s));
    // Works for the menu bar and for a menu alike, as both can tell the geometry of an action. The
    // result is in screen coordinates, which the pointer functions take.
    auto centre = [](auto* w, QAction* a) { return w->mapToGlobal(w->actionGeometry(a).center()); };
    auto hover = [&](QPoint p) {
        // From outside in, as a hand moves.
        MovePointer(p.x() - 3, p.y());
        MovePointer(p.x(), p.y());
    };
    auto caption = [&] { return form_->StatusLine->Caption(); };
    struct Title {
        QMenu* menu;
        const char* hint;
    } titles[] = {
        {form_->FileMenu, "Print Scale, Printer Setup, and Exit options"},
        {form_->EditMenu, "Edit selected image"},
        {form_->InterfaceMenu, "Window interface customization options"},
        {form_->OptionsMenu, "Program execution options"},
        {form_->MiscMenu, "Special/misc. items"},
        {form_->HelpMenu, "Get help, or information"},
    };
    for (const Title& t : titles) {
        SCOPED_TRACE(t.hint);
        hover(centre(form_->MainMenu, t.menu->menuAction()));
        // The hint arrives through events after the pointer has moved, so the caption is polled. A
        // timeout prints the text that stood there instead.
        EXPECT_TRUE(WaitUntil([&] { return caption() == t.hint; }, 3s)) << caption();
    }
    struct Submenu {
        QMenu* parent;
        QMenu* menu;
        const char* hint;
    } submenus[] = {
        {form_->OptionsMenu, form_->SetScreenCopyKeyItem,
         "Select the keyboard key to use for screen capture/copy"},
        {form_->MiscMenu, form_->SpecialCaptureItem, "Special capture of window or control image"},
    };
    for (const Submenu& m : submenus) {
        SCOPED_TRACE(m.hint);
        QPoint title = centre(form_->MainMenu, m.parent->menuAction());
        // The parent menu has to be open before its submenu's entry has a place on the screen to
        // hover over.
        ClickAt(title.x(), title.y());
        ASSERT_TRUE(WaitUntil([&] { return m.parent->isVisible(); }, 3s));
        hover(centre(m.parent, m.menu->menuAction()));
        EXPECT_TRUE(WaitUntil([&] { return caption() == m.hint; }, 3s)) << caption();
        TypeChord({"Escape"});
        // Resting on the entry may have opened the submenu, and then the first Escape closes only
        // that. The second one is for the parent menu.
        TypeChord({"Escape"});
        // The result isn't checked: the wait only keeps the next click from landing on a menu that
        // is still closing.
        WaitUntil([&] { return !m.parent->isVisible(); }, 3s);
    }
}
