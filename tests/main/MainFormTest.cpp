// The main window as its handlers see it: settings applied and reset, the capture key's menu,
// the exception handler, Esc, the preview of the selected file and saving the preview.
#include <gtest/gtest.h>

#include "MainWindowFixture.h"
#include "TestSupport.h"

#include <capture/Config.h>
#include <capture/Main.h>
#include <capture/Startup.h>
#include <jpegcodec/JPEGLibraryBinding.h>
#include <vcl/Dialogs.h>
#include <vcl/SysUtils.h>

#include <QTest>

#include <filesystem>

using namespace vcl;
using namespace testing_support;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

TEST_F(MainWindow, AppExceptionClearsThePreviewAndWarns) {
    TScriptedDialogs dialogs;
    dialogs.Answer(mrOk);
    PutPicture(50, 50);
    form_->Panel1->resize(54, 54);
    ModifiedFileName = "x";
    Application->Dispatch([] { throw EInOutError("Disk full", 28); });
    EXPECT_TRUE(form_->image2->Picture().Empty());
    EXPECT_EQ(PanelSize(), QSize(130, 130));
    EXPECT_EQ(ModifiedFileName, "");
    ASSERT_EQ(dialogs.History().size(), 1u);
    EXPECT_EQ(dialogs.History()[0].text, "Disk full");
    EXPECT_EQ(dialogs.History()[0].type, mtWarning);
    EXPECT_EQ(dialogs.History()[0].buttons, static_cast<TMsgDlgButtons>(mbOK));
}

TEST_F(MainWindow, EscMakesTheProgramAnIconFromAnyControl) {
    form_->activateWindow();
    form_->FileListBox1->setFocus();
    QTest::keyClick(form_->FileListBox1, Qt::Key_Escape);
    EXPECT_TRUE(WaitUntil([&] { return form_->isMinimized(); }, 5s));
}

TEST_F(MainWindow, TheCaptureKeyMenuShowsOneKeyAndFallsBackToPrintScreen) {
    QAction* items[] = {form_->PrintScreenItem, form_->F5Item, form_->F6Item, form_->F7Item,
                        form_->F8Item};
    auto checked = [&] {
        std::vector<bool> c;
        for (QAction* a : items)
            c.push_back(a->isChecked());
        return c;
    };
    form_->SetCaptureKey(118);
    EXPECT_EQ(Settings.CaptureKey, 118);
    EXPECT_EQ(checked(), (std::vector<bool>{false, false, false, true, false}));
    form_->SetCaptureKey(65);
    EXPECT_EQ(Settings.CaptureKey, 44);
    EXPECT_EQ(checked(), (std::vector<bool>{true, false, false, false, false}));
    form_->WMRemoteCommand(rcKeyF5);
    EXPECT_EQ(checked(), (std::vector<bool>{false, true, false, false, false}));
}

TEST_F(MainWindow, ResetPutsSettingsBackButKeepsTheNumbering) {
    TScriptedDialogs dialogs;
    Settings.CaptureCounter = 41;
    Settings.CompressionQuality = 20;
    Settings.JPGComment = "mine";
    Settings.FitFullView = true;
    Settings.HideOnStartup = true;
    Settings.PrintedWidth = 7.5f;
    Settings.ShowStatusBar = false;
    form_->StatusLine->hide();
    vcl::SetColor(form_->FileListBox1, 0x123456);
    form_->SetCaptureKey(119);
    form_->ResetConfigurationItemClick(nullptr);
    EXPECT_EQ(Settings.CaptureCounter, 41);
    EXPECT_EQ(Settings.CompressionQuality, 75);
    EXPECT_EQ(Settings.JPGComment, "");
    EXPECT_FALSE(Settings.FitFullView);
    EXPECT_FALSE(Settings.HideOnStartup);
    EXPECT_EQ(Settings.PrintedWidth, 3.0f);
    EXPECT_EQ(Settings.CaptureKey, 44);
    EXPECT_TRUE(Settings.ShowStatusBar);
    EXPECT_FALSE(form_->StatusLine->isHidden());
    EXPECT_EQ(GetColor(form_->FileListBox1, 0), clWindow);
    EXPECT_EQ(form_->JPEGFileCompressor1->Quality(), 75);
    EXPECT_TRUE(dialogs.History().empty()) << "the reset asked something";
}

TEST_F(MainWindow, HintsGoToTheStatusLineWhileItIsOn) {
    ASSERT_TRUE(Application->OnHint);
    Application->SetHint("Set image size for printed pages");
    EXPECT_EQ(form_->StatusLine->Caption(), "Set image size for printed pages");
}

TEST_F(MainWindow, ThePreviewFitsTheSelectedPictureIntoItsBox) {
    struct Case {
        const char* name;
        int w, h;
        QSize panel;
    } cases[] = {
        {"00000001.bmp", 1024, 768, {130, 98}},
        {"00000002.bmp", 800, 600, {129, 98}},
        {"00000003.bmp", 50, 40, {54, 44}},
    };
    for (const Case& c : cases)
        StoreBitmap(c.name, c.w, c.h);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Select(c.name);
        EXPECT_EQ(PanelSize(), c.panel);
        EXPECT_EQ(form_->image2->Picture().Width(), c.w);
    }
    form_->RefreshItemClick(nullptr);
    EXPECT_TRUE(form_->image2->Picture().Empty());
    EXPECT_EQ(PanelSize(), QSize(130, 130));
    EXPECT_EQ(form_->FileListBox1->ItemIndex(), -1);
}

TEST_F(MainWindow, AJPEGFileShowsItsCommentAsPlainText) {
    TBitmap bmp(16, 16, 24);
    form_->JPEGFileCompressor1->SetComment("<b>not bold</b>");
    form_->JPEGFileCompressor1->CompressBitmapToFile(bmp, ImageDir + "/a.jpg");
    StoreBitmap("b.bmp", 8, 8);
    Select("a.jpg");
    EXPECT_EQ(form_->StatusLine->Caption(), "JPG Comment: <b>not bold</b>");
    EXPECT_EQ(LastJPGComment, "<b>not bold</b>");
    Select("b.bmp");
    EXPECT_EQ(form_->StatusLine->Caption(), "");
}

TEST_F(MainWindow, AnUnreadableFileReachesTheExceptionHandler) {
    TScriptedDialogs dialogs;
    dialogs.Answer(mrOk);
    WriteFileBytes(ImageDir + "/00000001.bmp", {'B', 'M', 0, 0});
    Application->OnException = [this](TObject* s, const Exception& e) {
        form_->AppException(s, e);
    };
    Select("00000001.bmp");
    ASSERT_EQ(dialogs.History().size(), 1u);
    EXPECT_EQ(dialogs.History()[0].type, mtWarning);
    EXPECT_TRUE(form_->image2->Picture().Empty());
    EXPECT_EQ(PanelSize(), QSize(130, 130));
}

TEST_F(MainWindow, SavingChoosesTheFormatByExtensionAndClearsThePreview) {
    struct Case {
        const char* name;
        bool bmp;
    } cases[] = {{"PIC.BMP", true}, {"pic.jpg", false}, {"pic.jpeg", false}, {"pic", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PutPicture(20, 10);
        std::string target = ImageDir + "/" + c.name;
        EXPECT_EQ(form_->SaveImageToFile(target), srWritten);
        std::vector<uint8_t> bytes = ReadFileBytes(target);
        ASSERT_GE(bytes.size(), 2u);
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
    dialogs.Answer(mrOk);
    dialogs.Answer(mrOk);
    fs::create_directory(ImageDir + "/taken.bmp");
    PutPicture(20, 10);
    EXPECT_EQ(form_->SaveImageToFile(ImageDir + "/taken.bmp"), srInOutError);
    EXPECT_TRUE(fs::is_directory(ImageDir + "/taken.bmp"));
    EXPECT_FALSE(form_->image2->Picture().Empty());
    ASSERT_EQ(dialogs.History().size(), 2u);
    EXPECT_EQ(dialogs.History()[0].type, mtError);
    EXPECT_EQ(dialogs.History()[0].text,
              "Zelvane: Error writing new/updated file to disk!  Disk/file I/O error!  "
              "Check free disk space and/or drive/file access.");
    EXPECT_EQ(dialogs.History()[1].type, mtInformation);
    EXPECT_EQ(dialogs.History()[1].text.rfind("Zelvane: Try crop/resize image before saving", 0),
              0u);
    EXPECT_EQ(std::distance(fs::directory_iterator(ImageDir), {}), 1);
}

TEST_F(MainWindow, OtherFailuresShowTheirBoxesAndGoOnToTheCaller) {
    TScriptedDialogs dialogs;
    PutPicture(20, 10);
    EXPECT_THROW(form_->SaveImageToFile(ImageDir + "/no/such/dir/x.bmp"), EFCreateError);
    ASSERT_EQ(dialogs.History().size(), 2u);
    EXPECT_NE(dialogs.History()[0].text.find("Unidentified system error!"), std::string::npos);
}

TEST_F(MainWindow, ACaptureTakesTheNextFreeNumber) {
    Settings.CaptureCounter = 5;
    StoreBitmap("00000006.bmp", 4, 4);
    StoreBitmap("00000007.bmp", 4, 4);
    PutPicture(30, 20);
    form_->image2Capture(form_->image2);
    EXPECT_EQ(Settings.CaptureCounter, 8);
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
    EXPECT_EQ(dialogs.History()[0].text,
              "Replace existing: " + UpperCase(ImageDir) + "/00000001.JPG?");
    EXPECT_EQ(ReadFileBytes(ImageDir + "/00000001.jpg"), before);
}

TEST_F(MainWindow, SaveModsWithNothingModifiedDoesNothing) {
    // Nothing selected and nothing modified: both names are empty, and equal.
    TScriptedDialogs dialogs;
    StoreBitmap("00000001.bmp", 10, 10);
    form_->ClearPreview();
    PutPicture(20, 10);
    ASSERT_TRUE(form_->FileListBox1->FileName().empty());
    ASSERT_TRUE(ModifiedFileName.empty());
    EXPECT_NO_THROW(form_->SaveButtonClick(nullptr));
    EXPECT_TRUE(dialogs.History().empty()) << "a save was tried under an empty name";
    EXPECT_FALSE(form_->image2->Picture().Empty());
    EXPECT_EQ(std::distance(fs::directory_iterator(ImageDir), {}), 1);

    // A file selected other than the modified one (none) is left alone as well.
    std::vector<uint8_t> before = ReadFileBytes(ImageDir + "/00000001.bmp");
    Select("00000001.bmp");
    form_->SaveButtonClick(nullptr);
    EXPECT_TRUE(dialogs.History().empty());
    EXPECT_EQ(ReadFileBytes(ImageDir + "/00000001.bmp"), before);
}

TEST_F(MainWindow, WithoutTheHotKeyLibraryTheStatusLineSaysSo) {
    // The tests' own directory has no DAXOSPRT.DLL beside them.
    EXPECT_EQ(KBRegister, nullptr);
    EXPECT_EQ(form_->StatusLine->Caption(),
              "The capture key is off: DAXOSPRT.DLL could not be loaded.");
    form_->SetCaptureKey(116); // no call through the missing entry
    EXPECT_EQ(Settings.CaptureKey, 116);
}
