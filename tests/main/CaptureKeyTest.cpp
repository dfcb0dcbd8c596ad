// What the main window shows while the capture key cannot work, with the built hot-key library
// and a key that another program holds, until it is free and captures again.
#include <gtest/gtest.h>

#include <tests/support/MainWindowFixture.h>
#include <tests/support/TestSupport.h>

#include <capture/Main.h>
#include <vcl/Text.h>

#include <QFontMetrics>

#include <filesystem>

using namespace testing_support;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {
// Found in the program's current directory, the image store, when the window is made.
class MainWindowWithHotKeys : public MainWindow {
  protected:
    void SetUp() override {
        fs::create_directories(dir_ / "scrn-pix");
        fs::create_symlink(BinDir() + "/DAXOSPRT.DLL", dir_ / "scrn-pix/DAXOSPRT.DLL");
        MainWindow::SetUp();
    }
    void TearDown() override {
        form_->FreeHotKeyLibrary();
        MainWindow::TearDown();
    }
    // The whole text fits the status line.
    bool FitsTheStatusLine(const std::string& text) {
        QFontMetrics metrics(form_->StatusLine->font());
        return metrics.horizontalAdvance(vcl::FromAnsi(text)) <=
               form_->StatusLine->contentsRect().width() - 8;
    }
};

bool Shown(QAction* item) {
    return item->isVisible();
}
} // namespace

TEST_F(MainWindowWithHotKeys, AKeyTakenElsewhereIsShownUntilItIsFreeAndCapturesAgain) {
    ASSERT_NE(form_->HotKeyLibrary.KBRegister, nullptr);
    EXPECT_FALSE(Shown(form_->CaptureKeyStateItem));
    KeyHeldElsewhere f8("F8");
    form_->SetCaptureKey(VK_F8);
    const std::string taken = "F8 is taken by another program: choose another key.";
    EXPECT_EQ(form_->CaptureKeyTrouble(), taken);
    EXPECT_TRUE(Shown(form_->CaptureKeyStateItem));
    EXPECT_EQ(vcl::ToAnsi(form_->CaptureKeyStateItem->text()), taken);
    EXPECT_EQ(form_->StatusLine->Caption(), taken);
    EXPECT_TRUE(FitsTheStatusLine(taken));
    // A hint takes the status line for its time only.
    vcl::Application->SetHint("Crop selected image");
    EXPECT_EQ(form_->StatusLine->Caption(), "Crop selected image");
    vcl::Application->SetHint("");
    EXPECT_EQ(form_->StatusLine->Caption(), taken);

    f8.Release();
    EXPECT_TRUE(WaitUntil([&] { return !Shown(form_->CaptureKeyStateItem); }, 5s));
    EXPECT_NE(form_->StatusLine->Caption(), taken);
    TypeChord({"F8"});
    EXPECT_TRUE(WaitUntil([&] { return fs::exists(Stored("00000000.bmp")); }, 5s))
        << "the freed key does not capture";
}
