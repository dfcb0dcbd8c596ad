// The built setup.exe run as a user runs it: installing from the installation set with the
// keyboard, then removing it again with the installed uninst.exe; what it does when the set is
// elsewhere or incomplete, when a write fails, when its window is closed, when it starts twice
// and while the installed program runs; under another name it does nothing.
#include <gtest/gtest.h>

#include <tests/support/TestSupport.h>

#include <win/FileNames.h>
#include <win/WindowServices.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

using namespace testing_support;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {
const std::string InstallSet = ZELVANE_INSTALL_SET;

// The window's client area as the screen shows it is mostly not black: a painted box shows its
// light ground, one left unpainted only black.
bool ShowsItsFace(HWND window) {
    RECT client{};
    if (!win::GetClientRect(window, &client)) return false;
    const POINT at = ClientOrigin(window);
    const Image shown = GrabScreen({at.x, at.y, at.x + client.right, at.y + client.bottom});
    const auto black = std::count(shown.pixels.begin(), shown.pixels.end(), 0u);
    return !shown.pixels.empty() && static_cast<size_t>(black) < shown.pixels.size() / 2;
}

class SetupRun : public ::testing::Test {
  protected:
    void SetUp() override { UseHome(dir_ / "home"); }
    void UseHome(const std::string& home) {
        home_ = home;
        fs::create_directories(home);
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
        setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
    }
    std::string Home() const { return home_; }
    std::string Group() const { return home_ + "/.local/share/win/DAXODAXO.GRP"; }
    std::string WinIni() const { return ReadFileText(home_ + "/.config/win.ini"); }

    // The topmost window of the program once it is another than previous (and its title
    // starts with title), and active.
    HWND NextWindow(Program& program, HWND previous, const std::string& title = "") {
        HWND window = 0;
        WaitUntil(
            [&] {
                std::vector<HWND> shown = VisibleWindowsOf(program.Pid());
                window = shown.empty() ? 0 : shown[0];
                return window != 0 && window != previous &&
                       win::GetWindowText(window).rfind(title, 0) == 0;
            },
            15s);
        if (window) WaitUntilActive(window, 3s);
        return window;
    }
    // A message box of the kind its title names ("Error", "Information", "Warning") on top, its
    // face on the screen: short texts make boxes that lie wholly over the window.
    HWND MessageBox(Program& program, HWND previous, const std::string& kind) {
        HWND box = NextWindow(program, previous, kind);
        EXPECT_EQ(win::GetWindowText(box).rfind(kind, 0), 0u) << win::GetWindowText(box);
        if (box) {
            EXPECT_TRUE(WaitUntil([&] { return ShowsItsFace(box); }, 5s)) << "black " << kind;
        }
        return box;
    }
    // Waits for each window in turn, then types the keys, one chord after another window each.
    void Answer(Program& program, const std::vector<std::vector<std::string>>& chords) {
        HWND previous = 0;
        for (const auto& chord : chords) {
            HWND window = NextWindow(program, previous);
            ASSERT_NE(window, 0u);
            TypeChord(chord);
            previous = window;
        }
    }
    // Install on the window, an error box and its OK, then Cancel on the window and OK on the
    // cancel message: the program ends.
    void InstallFailsAndIsCancelled(Program& setup) {
        HWND window = NextWindow(setup, 0);
        ASSERT_NE(window, 0u);
        TypeChord({"Return"});
        HWND box = MessageBox(setup, window, "Error");
        TypeChord({"Return"});
        ASSERT_EQ(NextWindow(setup, box), window) << "the window stays for another try";
        TypeChord({"Escape"});
        MessageBox(setup, window, "Information");
        TypeChord({"Return"});
        ASSERT_EQ(setup.WaitExit(20s), 0) << "not ended by a signal";
    }
    // setup.exe of the set in setDir run in cwd: Install on the default directory, then OK on
    // the finished message.
    void Install(const std::string& setDir, const std::string& cwd) {
        Program setup(setDir + "/setup.exe", {}, cwd);
        Answer(setup, {{"Return"}, {"Return"}});
        ASSERT_EQ(setup.WaitExit(20s), 0);
    }

    TempDir dir_;
    std::string home_;
};

// A copy of the installation set, less the files named.
std::string SetWithout(const TempDir& dir, const std::vector<std::string>& left_out) {
    std::string set = dir / "set";
    fs::copy(InstallSet, set);
    for (const std::string& name : left_out)
        fs::remove(set + "/" + name);
    return set;
}

// The program and its arguments of a desktop entry's Exec key, each quoted.
std::vector<std::string> ExecOf(const std::string& entry) {
    size_t at = entry.find("\nExec=");
    if (at == std::string::npos) return {};
    std::string exec = entry.substr(at + 6, entry.find('\n', at + 1) - at - 6);
    return win::SplitCommandLine(exec);
}

std::string PathOf(const std::string& entry) {
    size_t at = entry.find("\nPath=");
    if (at == std::string::npos) return {};
    return entry.substr(at + 6, entry.find('\n', at + 1) - at - 6);
}
} // namespace

TEST_F(SetupRun, InstallsFromTheSetAndTheInstalledCopyRemovesIt) {
    std::string dir = Home() + "/DAXO";
    Install(InstallSet, InstallSet);
    ASSERT_TRUE(fs::exists(dir + "/uninst.exe"));
    EXPECT_TRUE(fs::exists(dir + "/daxo.exe"));
    EXPECT_TRUE(fs::exists(Group()));

    {
        Program uninst(dir + "/uninst.exe", {}, Home());
        // Alt+U presses Uninstall; Yes is the question's default answer.
        Answer(uninst, {{"Alt_L", "u"}, {"Return"}});
        ASSERT_EQ(uninst.WaitExit(20s), 0);
    }
    EXPECT_FALSE(fs::exists(dir));
    EXPECT_FALSE(fs::exists(Group()));
}

TEST_F(SetupRun, ANonAsciiHomeGetsTheInstallationAndTheMenuPointsThere) {
    // Names the Windows code page cannot spell, and one it can.
    UseHome(dir_ / "Łukasz-日本-josé");
    std::string dir = Home() + "/DAXO";
    Install(InstallSet, InstallSet);
    ASSERT_TRUE(fs::exists(dir + "/daxo.exe"));
    EXPECT_NE(WinIni().find("Location=" + dir + "\n"), std::string::npos) << WinIni();
    std::string applications = Home() + "/.local/share/applications/progman-daxodaxo-";
    struct Item {
        int number;
        std::vector<std::string> exec;
    } items[] = {
        {1, {dir + "/daxo.exe"}},
        {2, {dir + "/daxo.exe", "/HELP"}},
        {4, {dir + "/uninst.exe"}},
    };
    for (const Item& item : items) {
        std::string entry = ReadFileText(applications + std::to_string(item.number) + ".desktop");
        EXPECT_EQ(ExecOf(entry), item.exec) << entry;
        EXPECT_EQ(PathOf(entry), dir) << entry;
    }

    // A file of the user's stays, and so does the directory that holds it.
    WriteFileBytes(dir + "/notes of mine.txt", {'m'});
    fs::create_directories(dir + "/scrn-pix");
    WriteFileBytes(dir + "/scrn-pix/00000000.bmp", {'B', 'M'});
    {
        Program uninst(dir + "/uninst.exe", {}, Home());
        // Uninstall, Yes, then OK on the message that files are left.
        Answer(uninst, {{"Alt_L", "u"}, {"Return"}});
        MessageBox(uninst, 0, "Information");
        TypeChord({"Return"});
        ASSERT_EQ(uninst.WaitExit(20s), 0);
    }
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir))
        left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"notes of mine.txt"});
    EXPECT_FALSE(fs::exists(Group()));
}

TEST_F(SetupRun, StartedFromElsewhereItInstallsTheSetBesideIt) {
    Install(InstallSet, Home());
    EXPECT_TRUE(fs::exists(Home() + "/DAXO/daxo.exe"));
    EXPECT_TRUE(fs::exists(Home() + "/DAXO/uninst.exe"));
    EXPECT_TRUE(fs::exists(Group()));
}

TEST_F(SetupRun, WithoutTheProgramFileItSaysSoAndInstallsNothing) {
    std::string set = SetWithout(dir_, {"daxo.ex_"});
    Program setup(set + "/setup.exe", {}, Home());
    InstallFailsAndIsCancelled(setup);
    EXPECT_FALSE(fs::exists(Home() + "/DAXO"));
    EXPECT_EQ(WinIni(), "");
    EXPECT_FALSE(fs::exists(Group()));
}

TEST_F(SetupRun, UnderAFileSizeLimitTheWriteFailsWithAMessageAndLeavesNoPart) {
    // 10 MB: less than the program file expands to.
    Program setup("/usr/bin/prlimit", {"--fsize=10000000", InstallSet + "/setup.exe"}, InstallSet);
    InstallFailsAndIsCancelled(setup);
    EXPECT_TRUE(fs::is_empty(Home() + "/DAXO")) << "a partial file stayed";
    EXPECT_EQ(WinIni(), "");
}

TEST_F(SetupRun, ClosingEitherWindowIsCancel) {
    // Closed through the window manager: the cancel message, and the program ends.
    auto closeAndConfirm = [&](const std::string& program) {
        Program run(program, {}, InstallSet);
        HWND window = NextWindow(run, 0);
        ASSERT_NE(window, 0u);
        RequestClose(window);
        MessageBox(run, window, "Information");
        TypeChord({"Return"});
        ASSERT_EQ(run.WaitExit(20s), 0);
    };
    closeAndConfirm(InstallSet + "/setup.exe");
    EXPECT_FALSE(fs::exists(Home() + "/DAXO"));
    EXPECT_EQ(WinIni(), "");

    Install(InstallSet, InstallSet);
    closeAndConfirm(Home() + "/DAXO/uninst.exe");
    EXPECT_TRUE(fs::exists(Home() + "/DAXO/daxo.exe"));
    EXPECT_TRUE(fs::exists(Group()));
}

TEST_F(SetupRun, ASecondStartBringsTheFirstForwardAndRestoresIt) {
    Program first(InstallSet + "/setup.exe", {}, InstallSet);
    HWND window = NextWindow(first, 0);
    ASSERT_NE(window, 0u);
    TestWindow other("another program", 100, 100, 300, 200);
    win::BringWindowToTop(other.Handle());
    ASSERT_TRUE(WaitUntilActive(other.Handle(), 5s));
    {
        Program second(InstallSet + "/setup.exe", {}, InstallSet);
        EXPECT_EQ(second.WaitExit(10s), 0);
    }
    EXPECT_TRUE(WaitUntilActive(window, 5s));

    Iconify(window);
    ASSERT_TRUE(WaitUntil([&] { return win::IsIconic(window); }, 5s));
    {
        Program third(InstallSet + "/setup.exe", {}, InstallSet);
        EXPECT_EQ(third.WaitExit(10s), 0);
    }
    EXPECT_TRUE(
        WaitUntil([&] { return !win::IsIconic(window) && win::IsWindowVisible(window); }, 5s));
    EXPECT_EQ(VisibleWindowsOf(first.Pid()).size(), 1u);
}

TEST_F(SetupRun, UninstallingWhileTheProgramRunsFromThereAsksToCloseItFirst) {
    std::string dir = Home() + "/DAXO";
    Install(InstallSet, InstallSet);
    Program daxo(dir + "/daxo.exe", {}, dir);
    HWND main = WaitForWindowOf(daxo.Pid(), 15s);
    ASSERT_NE(main, 0u);

    Program uninst(dir + "/uninst.exe", {}, Home());
    HWND window = NextWindow(uninst, 0);
    ASSERT_NE(window, 0u);
    TypeChord({"Alt_L", "u"});
    HWND question = NextWindow(uninst, window);
    TypeChord({"Return"});
    HWND warning = MessageBox(uninst, question, "Warning");
    TypeChord({"Return"});
    ASSERT_EQ(NextWindow(uninst, warning), window) << "the window stays for another try";
    EXPECT_TRUE(fs::exists(dir + "/daxo.exe"));
    EXPECT_TRUE(fs::is_directory(dir + "/scrn-pix"));
    EXPECT_TRUE(fs::exists(Group()));

    RequestClose(main);
    ASSERT_EQ(daxo.WaitExit(10s), 0);
    win::BringWindowToTop(window);
    ASSERT_TRUE(WaitUntilActive(window, 5s));
    TypeChord({"Alt_L", "u"});
    NextWindow(uninst, window);
    TypeChord({"Return"});
    ASSERT_EQ(uninst.WaitExit(20s), 0);
    EXPECT_FALSE(fs::exists(dir));
}

TEST_F(SetupRun, TheHelpItemOpensTheProgramsOwnHelpWindow) {
    UseHome(dir_ / "Ærø-日本");
    Install(InstallSet, InstallSet);
    // It opens beside the running program, which a second start of it would only bring forward.
    Program daxo(Home() + "/DAXO/daxo.exe", {}, Home() + "/DAXO");
    ASSERT_NE(WaitForWindowOf(daxo.Pid(), 15s), 0u);
    std::string entry =
        ReadFileText(Home() + "/.local/share/applications/progman-daxodaxo-2.desktop");
    std::vector<std::string> exec = ExecOf(entry);
    ASSERT_FALSE(exec.empty()) << entry;
    Program help(exec[0], {exec.begin() + 1, exec.end()}, PathOf(entry));
    HWND window = NextWindow(help, 0);
    ASSERT_NE(window, 0u);
    EXPECT_EQ(win::GetWindowText(window).rfind("Help", 0), 0u) << win::GetWindowText(window);
    RequestClose(window);
    EXPECT_EQ(help.WaitExit(10s), 0);
}

TEST_F(SetupRun, UnderAnotherNameItEndsWithoutAWindow) {
    fs::copy_file(InstallSet + "/setup.exe", dir_ / "SETUP1.EXE");
    fs::permissions(dir_ / "SETUP1.EXE", fs::perms::owner_all);
    Program other(dir_ / "SETUP1.EXE", {}, dir_.Path());
    // Watched while it runs: a window seen after it ended would prove nothing.
    bool shown = false;
    WaitUntil(
        [&] {
            shown = shown || !VisibleWindowsOf(other.Pid()).empty();
            return !other.Running();
        },
        10s);
    EXPECT_EQ(other.WaitExit(0ms), 0);
    EXPECT_FALSE(shown);
}
