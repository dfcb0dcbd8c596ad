// The built setup.exe run as a user runs it: installing from the installation set with the
// keyboard, then removing it again with the installed uninst.exe; under another name it does
// nothing.
#include <gtest/gtest.h>

#include "TestSupport.h"

#include <win/WindowServices.h>

#include <cstdlib>
#include <filesystem>

using namespace testing_support;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {
class SetupRun : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(Home());
        setenv("HOME", Home().c_str(), 1);
        setenv("XDG_CONFIG_HOME", (Home() + "/.config").c_str(), 1);
        setenv("XDG_DATA_HOME", (Home() + "/.local/share").c_str(), 1);
    }
    std::string Home() const { return dir_ / "home"; }
    // Waits for the window, then types the keys, one chord after another window each.
    void Answer(Program& program, const std::vector<std::vector<std::string>>& chords) {
        HWND previous = 0;
        for (const auto& chord : chords) {
            HWND window = 0;
            WaitUntil(
                [&] {
                    std::vector<HWND> shown = VisibleWindowsOf(program.Pid());
                    window = shown.empty() ? 0 : shown[0];
                    return window != 0 && window != previous;
                },
                15s);
            ASSERT_NE(window, 0u);
            WaitUntil([&] { return win::GetActiveWindow() == window; }, 3s);
            TypeChord(chord);
            previous = window;
        }
    }
    TempDir dir_;
};
} // namespace

TEST_F(SetupRun, InstallsFromTheSetAndTheInstalledCopyRemovesIt) {
    std::string dir = Home() + "/DAXO";
    {
        Program setup(std::string(ZELVANE_INSTALL_SET) + "/setup.exe", {}, ZELVANE_INSTALL_SET);
        // Install is the default button; then the finished message.
        Answer(setup, {{"Return"}, {"Return"}});
        ASSERT_EQ(setup.WaitExit(20s), 0);
    }
    ASSERT_TRUE(fs::exists(dir + "/uninst.exe"));
    EXPECT_TRUE(fs::exists(dir + "/daxo.exe"));
    EXPECT_TRUE(fs::exists(Home() + "/.local/share/win/DAXODAXO.GRP"));

    {
        Program uninst(dir + "/uninst.exe", {}, Home());
        // Alt+U presses Uninstall; Yes is the question's default answer.
        Answer(uninst, {{"Alt_L", "u"}, {"Return"}});
        ASSERT_EQ(uninst.WaitExit(20s), 0);
    }
    EXPECT_FALSE(fs::exists(dir));
    EXPECT_FALSE(fs::exists(Home() + "/.local/share/win/DAXODAXO.GRP"));
}

TEST_F(SetupRun, UnderAnotherNameItEndsWithoutAWindow) {
    fs::copy_file(std::string(ZELVANE_INSTALL_SET) + "/setup.exe", dir_ / "SETUP1.EXE");
    fs::permissions(dir_ / "SETUP1.EXE", fs::perms::owner_all);
    Program other(dir_ / "SETUP1.EXE", {}, dir_.Path());
    EXPECT_EQ(other.WaitExit(10s), 0);
    EXPECT_EQ(WaitForWindowOf(other.Pid(), 0ms), 0u);
}
