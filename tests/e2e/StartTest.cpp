// daxo.exe started as a user starts it: one instance, the image store, the hidden start and the
// configuration file written by every way of closing the main window.
#include <gtest/gtest.h>

#include <tests/support/TestSupport.h>

#include <capture/Messages.h>
#include <win/Messages.h>
#include <win/WindowServices.h>

#include <cstring>
#include <filesystem>

using namespace testing_support;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {
std::string Daxo() {
    return BinDir() + "/daxo.exe";
}

// The file a first run writes, spelled out field by field.
std::vector<uint8_t> DefaultConfiguration(bool hidden = false) {
    std::vector<uint8_t> f;
    auto u8 = [&](uint8_t v) { f.push_back(v); };
    auto u16 = [&](uint16_t v) { u8(v & 0xFF), u8(v >> 8); };
    auto i32 = [&](int32_t v) {
        for (int i = 0; i < 4; ++i)
            u8(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    };
    auto zeros = [&](int n) { f.insert(f.end(), n, 0); };
    auto text = [&](const char* s, size_t room) {
        u8(static_cast<uint8_t>(std::strlen(s)));
        f.insert(f.end(), s, s + std::strlen(s));
        zeros(static_cast<int>(room - std::strlen(s)));
    };
    u16(2), u16(2), i32(-1), zeros(2 + 4), u16(hidden ? 1 : 0), zeros(2 + 2);
    const char* header = "DAXO BINARY CONFIGURATION DATA";
    f.insert(f.end(), header, header + 30);
    zeros(8);
    u16(VK_SNAPSHOT);
    i32(-16), i32(0x800000), i32(0x00FFFF), i32(0x800000), i32(-6), i32(-9);
    text("System", 31);
    u16(10), u8(0), i32(0), u8(0), u16(7), u8(0);
    text("3.50", 5);
    u8(0x00), u8(0x00), u8(0x40), u8(0x40); // 3.0 as an IEEE single
    u8(1), u8(1), u16(0), u8(0);
    u8(1), u8(0); // the empty comment
    u8(75), u8(0), u8(0), u8(100), u8(0), u8(1);
    return f;
}

class DaxoStart : public ::testing::Test {
  protected:
    std::string ConfigFile() { return dir_ / "daxocnfg.dat"; }
    // Starts daxo.exe in the program directory and waits for its main window.
    HWND Start(Program& program) {
        HWND window = WaitForWindowOf(program.Pid(), 15s);
        EXPECT_NE(window, 0u) << "no main window";
        // Until the window manager has made it active, typed keys would go elsewhere.
        WaitUntilActive(window, 3s);
        return window;
    }
    TempDir dir_;
};
} // namespace

TEST(DefaultConfigurationSpelling, Is150Bytes) {
    EXPECT_EQ(DefaultConfiguration().size(), 150u);
}

TEST_F(DaxoStart, EveryWayOfClosingWritesTheConfiguration) {
    struct Way {
        const char* name;
        std::function<void(HWND)> close;
    } ways[] = {
        {"File Exit (Alt+X)",
         [](HWND) {
             TypeChord({"Alt_L", "x"});
         }},
        {"window close", [](HWND w) { RequestClose(w); }},
        {"Alt+F4",
         [](HWND) {
             TypeChord({"Alt_L", "F4"});
         }},
        {"remote command 0", [](HWND w) { win::PostMessage(w, WM_REMOTECOMMAND, rcClose, 0); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        fs::remove(ConfigFile());
        Program daxo(Daxo(), {}, dir_.Path());
        HWND window = Start(daxo);
        ASSERT_NE(window, 0u);
        way.close(window);
        ASSERT_EQ(daxo.WaitExit(10s), 0);
        EXPECT_EQ(ReadFileBytes(ConfigFile()), DefaultConfiguration());
    }
    EXPECT_TRUE(fs::is_directory(dir_ / "scrn-pix"));
}

TEST_F(DaxoStart, TheStoreIsReusedAndItsFilesStay) {
    fs::create_directory(dir_ / "scrn-pix");
    WriteFileBytes(dir_ / "scrn-pix/00000003.bmp", {1, 2, 3});
    Program daxo(Daxo(), {}, dir_.Path());
    HWND window = Start(daxo);
    win::PostMessage(window, WM_REMOTECOMMAND, rcClose, 0);
    ASSERT_EQ(daxo.WaitExit(10s), 0);
    EXPECT_EQ(ReadFileBytes(dir_ / "scrn-pix/00000003.bmp"), (std::vector<uint8_t>{1, 2, 3}));
}

TEST_F(DaxoStart, ASecondStartRaisesTheFirstAndEndsAtOnce) {
    Program first(Daxo(), {}, dir_.Path());
    HWND window = Start(first);
    ASSERT_NE(window, 0u);
    TestWindow other("another program", 100, 100, 300, 200);
    win::BringWindowToTop(other.Handle());
    ASSERT_TRUE(WaitUntilActive(other.Handle(), 5s));

    Program second(Daxo(), {"/hide"}, dir_.Path());
    EXPECT_EQ(second.WaitExit(10s), 0);
    EXPECT_TRUE(WaitUntilActive(window, 5s));
    EXPECT_FALSE(fs::exists(ConfigFile())) << "the second start wrote the configuration";

    // An iconic first instance is restored.
    Iconify(window);
    ASSERT_TRUE(WaitUntil([&] { return win::IsIconic(window); }, 5s));
    Program third(Daxo(), {}, dir_.Path());
    EXPECT_EQ(third.WaitExit(10s), 0);
    EXPECT_TRUE(
        WaitUntil([&] { return !win::IsIconic(window) && win::IsWindowVisible(window); }, 5s));

    win::PostMessage(window, WM_REMOTECOMMAND, rcClose, 0);
    EXPECT_EQ(first.WaitExit(10s), 0);
}

TEST_F(DaxoStart, AHiddenStartLiesCentredBehindTheActiveWindow) {
    TestWindow other("another program", 50, 50, 400, 300);
    win::BringWindowToTop(other.Handle());
    ASSERT_TRUE(WaitUntilActive(other.Handle(), 5s));

    Program daxo(Daxo(), {"/HIDE"}, dir_.Path());
    HWND window = WaitForWindowOf(daxo.Pid(), 15s);
    ASSERT_NE(window, 0u);
    // Centred: the window, 488 x 302 with its frame, starts at ((1280 - 488) / 2,
    // (1024 - 302) / 2); its client area is the rest, 480 x 274 below a caption.
    POINT origin{0, 0};
    WaitUntil(
        [&] {
            origin = {0, 0};
            win::ClientToScreen(window, &origin);
            return std::abs(origin.x - 396) <= 12 && std::abs(origin.y - 361) <= 30;
        },
        5s);
    EXPECT_NEAR(origin.x, 396, 12);
    EXPECT_NEAR(origin.y, 361, 30);
    RECT c{};
    win::GetClientRect(window, &c);
    EXPECT_EQ(c.right, 480);
    EXPECT_EQ(c.bottom, 274);
    EXPECT_TRUE(WaitUntilActive(other.Handle(), 10s));
    EXPECT_TRUE(WaitUntil([&] { return win::GetNextWindow(window, GW_HWNDNEXT) == 0; }, 10s))
        << "not at the bottom of the stacking order";

    win::PostMessage(window, WM_REMOTECOMMAND, rcClose, 0);
    ASSERT_EQ(daxo.WaitExit(10s), 0);
    EXPECT_EQ(ReadFileBytes(ConfigFile()), DefaultConfiguration(true));

    // Only the first parameter counts, also when it is one of the toolkit's options.
    {
        Program again(Daxo(), {"-reverse", "/show"}, dir_.Path());
        HWND w = Start(again);
        win::PostMessage(w, WM_REMOTECOMMAND, rcClose, 0);
        ASSERT_EQ(again.WaitExit(10s), 0);
        EXPECT_EQ(ReadFileBytes(ConfigFile()), DefaultConfiguration(true));
    }
    // "/show" clears the setting for later starts too.
    for (const char* arg : {"/show", ""}) {
        Program again(Daxo(), {arg}, dir_.Path());
        HWND w = Start(again);
        win::PostMessage(w, WM_REMOTECOMMAND, rcClose, 0);
        ASSERT_EQ(again.WaitExit(10s), 0);
        EXPECT_EQ(ReadFileBytes(ConfigFile()), DefaultConfiguration(false)) << arg;
    }
}

namespace {
// Waits for the error box of a start that fails, dismisses it and returns the exit status.
int DismissErrorBox(Program& program) {
    HWND box = 0;
    WaitUntil(
        [&] {
            std::vector<HWND> windows = VisibleWindowsOf(program.Pid());
            box = windows.empty() ? 0 : windows.front();
            return box != 0;
        },
        15s);
    EXPECT_NE(box, 0u) << "no error box";
    WaitUntilActive(box, 3s);
    TypeChord({"Return"});
    return program.WaitExit(10s);
}
} // namespace

TEST_F(DaxoStart, AnImageStoreThatCannotBeMadeEndsTheStart) {
    WriteFileBytes(dir_ / "scrn-pix", {1});
    Program daxo(Daxo(), {}, dir_.Path());
    EXPECT_EQ(DismissErrorBox(daxo), 1);
    EXPECT_FALSE(fs::exists(ConfigFile()));
    EXPECT_EQ(ReadFileBytes(dir_ / "scrn-pix"), (std::vector<uint8_t>{1}));
}

TEST_F(DaxoStart, WithoutTheJPEGLibraryTheStartEndsWithItsMessage) {
    // A program directory of its own, without gxjpeg.dll beside the program.
    fs::create_directory(dir_ / "bin");
    fs::copy_file(Daxo(), dir_ / "bin/daxo.exe");
    fs::permissions(dir_ / "bin/daxo.exe", fs::perms::owner_all);
    std::string errors = dir_ / "stderr.txt";
    Program daxo("/bin/sh", {"-c", "exec \"$0\" 2>\"$1\"", dir_ / "bin/daxo.exe", errors},
                 dir_.Path());
    // The error box comes up before any main window.
    EXPECT_EQ(DismissErrorBox(daxo), 1);
    std::vector<uint8_t> text = ReadFileBytes(errors);
    EXPECT_NE(
        std::string(text.begin(), text.end()).find("Unable to find a required dll - gxjpeg.dll"),
        std::string::npos);
    EXPECT_FALSE(fs::exists(ConfigFile()));
}
