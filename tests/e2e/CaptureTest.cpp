// The capture road of daxo.exe from the outside: the capture key released through XTest or a
// remote command, the numbered BMP file in the store compared with the test's own copy of the
// screen, the two add-ons, the numbering and a save that cannot put its file in place.
#include <gtest/gtest.h>

#include <tests/support/TestSupport.h>
#include <tests/jpegcodec/CodecSupport.h>

#include <capture/Messages.h>
#include <win/Messages.h>
#include <win/WindowServices.h>
#include <win/XConnection.h>

#include <algorithm>
#include <dlfcn.h>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace testing_support;
namespace codec = testing_support::jpeg;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

constexpr int ScreenWidth = 1280, ScreenHeight = 1024;
constexpr uintmax_t FullScreenFileSize = 54 + ScreenWidth * 3 * ScreenHeight;

std::string Daxo() {
    return BinDir() + "/daxo.exe";
}

uint32_t Le(const std::vector<uint8_t>& b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = v << 8 | b[at + i];
    return v;
}

// The file as the store keeps a capture of the 24-bit display: file header, 40-byte info
// header, no colour table, bottom-up rows of blue, green, red padded to 4 bytes.
::testing::AssertionResult ReadCapture(const std::string& path, Image& out) {
    std::vector<uint8_t> b = ReadFileBytes(path);
    if (b.size() < 54) return ::testing::AssertionFailure() << path << ": " << b.size() << " bytes";
    int32_t width = static_cast<int32_t>(Le(b, 18, 4)), height = static_cast<int32_t>(Le(b, 22, 4));
    size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
    struct Field {
        const char* name;
        uint32_t actual, expected;
    } fields[] = {
        {"signature", Le(b, 0, 2), 0x4D42},
        {"file size", Le(b, 2, 4), static_cast<uint32_t>(b.size())},
        {"pixel offset", Le(b, 10, 4), 54},
        {"info header size", Le(b, 14, 4), 40},
        {"planes", Le(b, 26, 2), 1},
        {"bit count", Le(b, 28, 2), 24},
        {"compression", Le(b, 30, 4), 0},
        {"row data", static_cast<uint32_t>(b.size() - 54),
         static_cast<uint32_t>(stride * static_cast<size_t>(height > 0 ? height : 0))},
    };
    for (const Field& f : fields)
        if (f.actual != f.expected)
            return ::testing::AssertionFailure()
                   << path << ": " << f.name << " " << f.actual << ", expected " << f.expected;
    if (width <= 0 || height <= 0)
        return ::testing::AssertionFailure() << path << ": " << width << " x " << height;
    out.width = width;
    out.height = height;
    out.pixels.resize(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = b.data() + 54 + stride * static_cast<size_t>(height - 1 - y);
        for (int x = 0; x < width; ++x)
            out.pixels[static_cast<size_t>(y) * width + x] =
                static_cast<uint32_t>(row[3 * x + 2]) << 16 | row[3 * x + 1] << 8 | row[3 * x];
    }
    return ::testing::AssertionSuccess();
}

bool Inside(const RECT& r, int x, int y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// Pixel by pixel, leaving out a rectangle (in image coordinates) whose contents may have changed.
::testing::AssertionResult SamePixels(const Image& stored, const Image& screen,
                                      const RECT& ignored = {}) {
    if (stored.width != screen.width || stored.height != screen.height)
        return ::testing::AssertionFailure()
               << "stored " << stored.width << " x " << stored.height << ", screen " << screen.width
               << " x " << screen.height;
    long differing = 0;
    std::ostringstream first;
    for (int y = 0; y < stored.height; ++y)
        for (int x = 0; x < stored.width; ++x)
            if (!Inside(ignored, x, y) && stored.At(x, y) != screen.At(x, y) && differing++ == 0)
                first << " first at (" << x << ", " << y << "): stored " << std::hex
                      << stored.At(x, y) << ", screen " << screen.At(x, y);
    if (differing == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differing << " pixels differ;" << first.str();
}

RECT FrameOf(HWND window) {
    RECT r{};
    win::GetWindowRect(window, &r);
    return r;
}

RECT ClientOf(HWND window) {
    RECT r{};
    win::GetClientRect(window, &r);
    POINT origin{0, 0};
    win::ClientToScreen(window, &origin);
    return {origin.x, origin.y, origin.x + r.right, origin.y + r.bottom};
}

std::string ReadText(const std::string& path) {
    std::vector<uint8_t> b = ReadFileBytes(path);
    return std::string(b.begin(), b.end());
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The names in the directory, sorted, separated by blanks.
std::string Listing(const std::string& directory) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : " ") + name;
    return text;
}

class DaxoCapture : public ::testing::Test {
  protected:
    void TearDown() override {
        if (daxo_) Close();
    }

    std::string Store() const { return dir_ / "scrn-pix"; }
    std::string Stored(int number) const {
        char name[16];
        std::snprintf(name, sizeof name, "%08d.bmp", number);
        return Store() + "/" + name;
    }
    // The path as the program knows it: its directory is the canonical current directory.
    std::string RealStored(int number) const {
        return (fs::canonical(dir_.Path()) / "scrn-pix" / fs::path(Stored(number)).filename())
            .string();
    }
    std::string ConfigFile() const { return dir_ / "daxocnfg.dat"; }

    void InstallAddons(bool library, bool program) {
        if (library) fs::copy_file(ZELVANE_ADDON_LIBRARY, dir_ / "daxoadll.dll");
        if (program) fs::copy_file(ZELVANE_ADDON_PROGRAM, dir_ / "daxoaexe.exe");
    }

    // Starts daxo.exe in the program directory and waits until its capture key is grabbed.
    void Start() {
        daxo_ = std::make_unique<Program>(Daxo(), std::vector<std::string>{}, dir_.Path());
        main_ = WaitForWindowOf(daxo_->Pid(), 15s);
        ASSERT_NE(main_, 0u) << "no main window";
        ASSERT_TRUE(WaitForCaptureKey(main_, VK_SNAPSHOT, 5s)) << "Print Screen not grabbed";
    }

    void Close() {
        win::PostMessage(main_, WM_REMOTECOMMAND, 0, 0);
        EXPECT_EQ(daxo_->WaitExit(10s), 0);
        daxo_.reset();
    }

    // A stored capture is renamed into place when complete, so its name appearing is enough.
    static bool WaitForFile(const std::string& path, std::chrono::milliseconds timeout = 5s) {
        return WaitUntil([&] { return fs::exists(path); }, timeout);
    }

    int32_t SavedCounter() {
        std::vector<uint8_t> config = ReadFileBytes(ConfigFile());
        return config.size() >= 8 ? static_cast<int32_t>(Le(config, 4, 4)) : INT32_MIN;
    }

    void ActivateWindow(HWND window) {
        win::BringWindowToTop(window);
        ASSERT_TRUE(WaitUntilActive(window, 5s));
        win::UpdateWindow(window);
        // The manager repaints the frames whose activation changed in its own time.
        Image before = GrabScreen({0, 0, ScreenWidth, ScreenHeight});
        WaitUntil(
            [&] {
                std::this_thread::sleep_for(30ms);
                Image now = GrabScreen({0, 0, ScreenWidth, ScreenHeight});
                bool still = now.pixels == before.pixels;
                before = std::move(now);
                return still;
            },
            2s);
    }

    // A window of the program besides the main window, whose title begins with the text (the
    // toolkit may add the application's name), once it is active; 0 when none comes.
    HWND WaitForActiveBox(const std::string& title) {
        HWND box = 0;
        WaitUntil(
            [&] {
                for (HWND w : VisibleWindowsOf(daxo_->Pid()))
                    if (w != main_ && win::GetWindowText(w) == title) box = w;
                return box != 0 && win::GetActiveWindow() == box;
            },
            5s);
        return box;
    }
    static bool WaitUntilGone(HWND box) {
        return WaitUntil([&] { return !win::IsWindow(box) || !win::IsWindowVisible(box); }, 5s);
    }

    // Options, Set JPG Settings: the compression quality's scroll bar moved by clicks on one of
    // its arrows, the progressive and grayscale boxes toggled, OK.
    void SetJPEGSettings(int qualitySteps) {
        ASSERT_NO_FATAL_FAILURE(ActivateWindow(main_));
        ChooseFromMenu(daxo_->Pid(), "o", "j");
        HWND box = WaitForActiveBox("JPEG/JPG (De)Compression Settings");
        ASSERT_NE(box, 0u) << "no settings window";
        // The bar lies at (10, 44) in the Compression group at (8, 8), 156 by 16.
        RECT client = ClientOf(box);
        const int y = client.top + 8 + 44 + 8;
        const int x = client.left + 8 + 10 + (qualitySteps > 0 ? 156 - 8 : 8);
        for (int i = 0; i < std::abs(qualitySteps); ++i)
            ClickAt(x, y);
        TypeChord({"Alt_L", "p"});
        TypeChord({"Alt_L", "g"});
        TypeChord({"Alt_L", "o"});
        ASSERT_TRUE(WaitUntilGone(box));
    }

    // A click into the empty part of the file list (at (16, 88), 130 by 130, below the menu bar)
    // gives it the focus back from a button; the keys then select a file (the first key of a list
    // without a current file selects its first), and BMP/JPG (Alt+J) converts it. The new JPEG
    // file once it is in place.
    std::vector<uint8_t> ConvertSelected(const std::vector<std::string>& keys,
                                         const std::string& jpeg) {
        ActivateWindow(main_);
        RECT client = ClientOf(main_);
        ClickAt(client.left + 16 + 65, client.top + 20 + 88 + 110);
        // The window manager's click-to-focus grab makes the toolkit see the focus leave and
        // come back; keys typed meanwhile would be lost.
        std::this_thread::sleep_for(600ms);
        for (const std::string& key : keys)
            TypeChord({key});
        TypeChord({"Alt_L", "j"});
        EXPECT_TRUE(WaitForFile(jpeg)) << "no " << jpeg << "; the store holds " << Listing(Store());
        return ReadFileBytes(jpeg);
    }

    TempDir dir_;
    std::unique_ptr<Program> daxo_;
    HWND main_ = 0;
};

TEST_F(DaxoCapture, KeysAndRemoteCommandsChooseTheArea) {
    ASSERT_NO_FATAL_FAILURE(Start());
    const uint32_t red = 0xC03020, green = 0x20A040;
    TestWindow target("capture target", 700, 120, 360, 240, red);
    // Partly under the target, until a capture by its id brings it forward.
    TestWindow other("other window", 900, 260, 300, 200, green);
    ASSERT_NO_FATAL_FAILURE(ActivateWindow(target.Handle()));

    enum class Area { Screen, Frame, Client };
    struct Case {
        const char* name;
        std::function<void()> capture;
        Area area;
        HWND window; // whose frame or client area is grabbed
        uint32_t colour;
    };
    auto keys = [](std::vector<std::string> chord) { return [chord] { TypeChord(chord); }; };
    auto remote = [this](int32_t code) {
        return [this, code] { win::PostMessage(main_, WM_REMOTECOMMAND, code, 0); };
    };
    const HWND t = target.Handle();
    const Case cases[] = {
        {"Print", keys({"Print"}), Area::Screen, 0, 0},
        {"Shift+Print", keys({"Shift_L", "Print"}), Area::Screen, 0, 0},
        {"Alt+Print", keys({"Alt_L", "Print"}), Area::Frame, t, 0},
        {"Alt+Shift+Print", keys({"Alt_L", "Shift_L", "Print"}), Area::Client, t, red},
        {"remote -16", remote(-16), Area::Screen, 0, 0},
        {"remote -17", remote(-17), Area::Frame, t, 0},
        {"remote -18", remote(-18), Area::Client, t, red},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.capture();
        ASSERT_TRUE(WaitForFile(Stored(number))) << "no " << Stored(number);
        Image stored;
        ASSERT_TRUE(ReadCapture(Stored(number), stored));
        switch (c.area) {
        case Area::Screen: {
            EXPECT_EQ(fs::file_size(Stored(number)), FullScreenFileSize);
            // The program's own window shows the new file in its list by now.
            RECT daxo = FrameOf(main_);
            EXPECT_TRUE(SamePixels(stored, GrabScreen({0, 0, ScreenWidth, ScreenHeight}), daxo));
            break;
        }
        case Area::Frame:
            EXPECT_TRUE(SamePixels(stored, GrabScreen(FrameOf(c.window))));
            break;
        case Area::Client: {
            RECT client = ClientOf(c.window);
            EXPECT_EQ(stored.width, client.right - client.left);
            EXPECT_EQ(stored.height, client.bottom - client.top);
            EXPECT_EQ(std::count(stored.pixels.begin(), stored.pixels.end(), c.colour),
                      static_cast<long>(stored.pixels.size()));
            break;
        }
        }
        ++number;
    }

    // By window id: that window with its frame, brought forward; the target is active again after.
    win::PostMessage(main_, WM_REMOTECOMMAND, static_cast<int32_t>(other.Handle()), 0);
    ASSERT_TRUE(WaitForFile(Stored(number)));
    EXPECT_TRUE(WaitUntilActive(t, 3s));
    ASSERT_NO_FATAL_FAILURE(ActivateWindow(other.Handle()));
    Image stored;
    ASSERT_TRUE(ReadCapture(Stored(number), stored));
    EXPECT_TRUE(SamePixels(stored, GrabScreen(FrameOf(other.Handle()))));
    ++number;

    Close();
    EXPECT_EQ(SavedCounter(), number - 1);
    EXPECT_FALSE(fs::exists(Stored(number)));
}

TEST_F(DaxoCapture, AChosenKeyCapturesAndPrintScreenNoLonger) {
    ASSERT_NO_FATAL_FAILURE(Start());
    win::PostMessage(main_, WM_REMOTECOMMAND, -29, 0);
    ASSERT_TRUE(WaitForCaptureKey(main_, VK_F7, 5s)) << "F7 not grabbed";
    TypeChord({"F7"});
    ASSERT_TRUE(WaitForFile(Stored(0)));
    EXPECT_EQ(fs::file_size(Stored(0)), FullScreenFileSize);

    // Releases arrive in order: a capture by Print Screen would come before F7's.
    TypeChord({"Print"});
    TypeChord({"F7"});
    ASSERT_TRUE(WaitForFile(Stored(1)));
    std::this_thread::sleep_for(500ms);
    EXPECT_FALSE(fs::exists(Stored(2))) << "Print Screen still captures";
}

TEST_F(DaxoCapture, TheLibraryIsToldFirstAndTheProgramOnlyOfKeptFiles) {
    InstallAddons(true, true);
    ASSERT_NO_FATAL_FAILURE(Start());
    const std::string calls = dir_ / "addon-calls.txt", runs = dir_ / "addon-program.txt";

    WriteFileBytes(dir_ / "addon-result.txt", {'1'});
    TypeChord({"Print"});
    ASSERT_TRUE(WaitUntil([&] { return Lines(ReadText(calls)).size() == 1; }, 5s));
    EXPECT_TRUE(WaitUntil([&] { return !fs::exists(Stored(0)); }, 5s))
        << "a nonzero answer kept the file";

    WriteFileBytes(dir_ / "addon-result.txt", {'0'});
    TypeChord({"Print"});
    ASSERT_TRUE(WaitUntil([&] { return Lines(ReadText(runs)).size() >= 2; }, 5s))
        << "the add-on program was not started";
    std::this_thread::sleep_for(300ms); // room for a start that should not have happened

    // The real path, as stored, complete when the library sees it.
    const std::string size = "\t" + std::to_string(FullScreenFileSize);
    EXPECT_EQ(Lines(ReadText(calls)),
              (std::vector<std::string>{RealStored(0) + size, RealStored(1) + size}));
    EXPECT_EQ(ReadText(runs), "argc 2\n" + RealStored(1) + "\n");
    EXPECT_FALSE(fs::exists(Stored(0)));
    EXPECT_EQ(fs::file_size(Stored(1)), FullScreenFileSize);
}

TEST_F(DaxoCapture, TheProgramAloneGetsEveryNewFile) {
    InstallAddons(false, true);
    ASSERT_NO_FATAL_FAILURE(Start());
    const std::string runs = dir_ / "addon-program.txt";
    for (int n = 0; n < 2; ++n) {
        TypeChord({"Print"});
        ASSERT_TRUE(WaitUntil([&] { return Lines(ReadText(runs)).size() == 2u * (n + 1); }, 5s));
    }
    EXPECT_EQ(ReadText(runs), "argc 2\n" + RealStored(0) + "\nargc 2\n" + RealStored(1) + "\n");
    EXPECT_TRUE(fs::exists(Stored(0)));
    EXPECT_TRUE(fs::exists(Stored(1)));
}

TEST_F(DaxoCapture, AddOnsNamedInAnotherCaseAreFoundAtTheStartAndByRemoteCommand) {
    fs::copy_file(ZELVANE_ADDON_LIBRARY, dir_ / "DAXOADLL.DLL");
    fs::copy_file(ZELVANE_ADDON_PROGRAM, dir_ / "DaxoAExe.EXE");
    ASSERT_NO_FATAL_FAILURE(Start());
    const std::string calls = dir_ / "addon-calls.txt", runs = dir_ / "addon-program.txt";
    TypeChord({"Print"});
    ASSERT_TRUE(WaitUntil([&] { return Lines(ReadText(runs)).size() == 2; }, 5s))
        << "the add-on program was not found at the start";
    EXPECT_EQ(Lines(ReadText(calls)).size(), 1u) << "the add-on library was not found";

    // Off, renamed to yet another case, and looked for again: -6 and -4, then -7 and -5.
    for (int32_t code : {-6, -4})
        win::PostMessage(main_, WM_REMOTECOMMAND, code, 0);
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(Stored(0)); }, 5s));
    fs::rename(dir_ / "DAXOADLL.DLL", dir_ / "DaxoADll.Dll");
    fs::rename(dir_ / "DaxoAExe.EXE", dir_ / "DAXOAEXE.exe");
    for (int32_t code : {-7, -5, -16})
        win::PostMessage(main_, WM_REMOTECOMMAND, code, 0);
    ASSERT_TRUE(WaitUntil([&] { return Lines(ReadText(runs)).size() == 4; }, 5s))
        << "-5 did not find the add-on program";
    EXPECT_EQ(Lines(ReadText(calls)).size(), 2u) << "-7 did not find the add-on library";
    EXPECT_EQ(ReadText(runs), "argc 2\n" + RealStored(0) + "\nargc 2\n" + RealStored(1) + "\n");
}

// Past a file-size limit a save fails with its messages; the program goes on and leaves nothing
// half-written. Temporaries of a save that a crash cut short go at the next start.
TEST_F(DaxoCapture, AFileSizeLimitIsAWriteErrorAndStaleTemporariesGoAtTheStart) {
    fs::create_directories(Store());
    // One of a process that has ended, one of a process that still runs (this test).
    Program done("true", {}, "");
    ASSERT_EQ(done.WaitExit(5s), 0);
    const pid_t ended = done.Pid();
    const std::string stale = Store() + "/00000005.bmp.~" + std::to_string(ended) + ".0";
    const std::string live = Store() + "/00000006.bmp.~" + std::to_string(getpid()) + ".0";
    WriteFileBytes(stale, {'s'});
    WriteFileBytes(live, {'l'});

    // 1 MB: a full-screen capture takes almost 4.
    daxo_ = std::make_unique<Program>(
        "/bin/sh", std::vector<std::string>{"-c", "ulimit -f 2048 && exec \"$0\"", Daxo()},
        dir_.Path());
    main_ = WaitForWindowOf(daxo_->Pid(), 15s);
    ASSERT_NE(main_, 0u);
    ASSERT_TRUE(WaitForCaptureKey(main_, VK_SNAPSHOT, 5s));
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(live));

    TypeChord({"Print"});
    for (const char* title : {"Error", "Information", "Warning"}) {
        SCOPED_TRACE(title);
        HWND box = WaitForOtherWindowOf(daxo_->Pid(), main_, 5s);
        ASSERT_NE(box, 0u) << "no message box";
        EXPECT_TRUE(win::GetWindowText(box).starts_with(title)) << win::GetWindowText(box);
        ASSERT_TRUE(WaitUntilActive(box, 5s));
        TypeChord({"Return"});
        ASSERT_TRUE(
            WaitUntil([&] { return !win::IsWindow(box) || !win::IsWindowVisible(box); }, 5s));
    }
    EXPECT_TRUE(daxo_->Running());
    EXPECT_EQ(Listing(Store()), fs::path(live).filename().string());
    fs::remove(live);
}

TEST_F(DaxoCapture, NumberingGoesOnAfterTheCounterAndTheStoredFiles) {
    // A first run writes the default configuration; each case patches its counter (offset 4).
    ASSERT_NO_FATAL_FAILURE(Start());
    Close();
    const std::vector<uint8_t> defaults = ReadFileBytes(ConfigFile());
    ASSERT_GE(defaults.size(), 8u);

    struct Case {
        int32_t counter;
        std::vector<int> present;
        int expected;
    } cases[] = {
        {5, {6, 7}, 8},
        {99999999, {}, 0}, // wraps
        {99999999, {0, 1}, 2},
        {-1, {0}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("counter " + std::to_string(c.counter));
        for (const auto& entry : fs::directory_iterator(Store()))
            fs::remove(entry.path());
        for (int n : c.present)
            WriteFileBytes(Stored(n), {'o', 'l', 'd'});
        std::vector<uint8_t> config = defaults;
        for (int i = 0; i < 4; ++i)
            config[4 + i] = static_cast<uint8_t>(static_cast<uint32_t>(c.counter) >> (8 * i));
        WriteFileBytes(ConfigFile(), config);

        ASSERT_NO_FATAL_FAILURE(Start());
        TypeChord({"Print"});
        ASSERT_TRUE(WaitForFile(Stored(c.expected)));
        Close();
        EXPECT_EQ(SavedCounter(), c.expected);
        EXPECT_EQ(fs::file_size(Stored(c.expected)), FullScreenFileSize);
        for (int n : c.present)
            EXPECT_EQ(ReadText(Stored(n)), "old") << n;
        EXPECT_EQ(std::distance(fs::directory_iterator(Store()), fs::directory_iterator()),
                  static_cast<long>(c.present.size() + 1));
    }
}

TEST_F(DaxoCapture, ATargetThatCannotBeReplacedKeepsItsContents) {
    // A capture never has an existing target, so the conversion BMP/JPG replaces one. Running
    // as root, permissions stop nothing: a directory under the target's name does, since a
    // file cannot be renamed over it.
    fs::create_directories(dir_ / "scrn-pix/00000000.jpg");
    WriteFileBytes(dir_ / "scrn-pix/00000000.jpg/keep.txt", {'o', 'l', 'd'});
    ASSERT_NO_FATAL_FAILURE(Start());
    TypeChord({"Print"});
    ASSERT_TRUE(WaitForFile(Stored(0)));
    const std::vector<uint8_t> capture = ReadFileBytes(Stored(0));

    // Tab takes the focus from the status line to the list: Home selects the capture, Alt+J
    // converts it.
    ASSERT_NO_FATAL_FAILURE(ActivateWindow(main_));
    TypeChord({"Tab"});
    TypeChord({"Home"});
    TypeChord({"Alt_L", "j"});

    // "Replace existing" is answered Yes, the error and the advice box OK, each with Return.
    for (const char* title : {"Confirm", "Error", "Information"}) {
        SCOPED_TRACE(title);
        HWND box = WaitForActiveBox(title);
        ASSERT_NE(box, 0u) << "no message box; the store holds " << Listing(Store());
        TypeChord({"Return"});
        ASSERT_TRUE(WaitUntilGone(box));
    }
    // An input/output error ends there; any other failure would add the exception's own box.
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(VisibleWindowsOf(daxo_->Pid()), std::vector<HWND>{main_});

    EXPECT_EQ(ReadText(dir_ / "scrn-pix/00000000.jpg/keep.txt"), "old");
    EXPECT_EQ(ReadFileBytes(Stored(0)), capture);
    EXPECT_EQ(Listing(Store()), "00000000.bmp 00000000.jpg") << "a temporary file stays";
}

// A file as cjpeg makes it of the stored BMP file with the settings (our quality always gives
// baseline tables).
std::vector<uint8_t> PeerJpeg(const std::string& bmp, std::vector<std::string> options) {
    const std::string out = bmp + ".peer";
    std::vector<std::string> argv = {codec::Cjpeg(), "-baseline", "-dct", "float"};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.insert(argv.end(), {"-outfile", out, bmp});
    codec::RunTool(argv);
    std::vector<uint8_t> bytes = ReadFileBytes(out);
    fs::remove(out);
    return bytes;
}

bool DecodesWithDjpeg(const std::string& jpeg) {
    try {
        codec::RunTool({codec::Djpeg(), "-outfile", "/dev/null", jpeg});
        return true;
    } catch (const std::runtime_error&) {
        return false;
    }
}

TEST_F(DaxoCapture, AJPEGFileAfterAChangeOfSettingsIsWhatCjpegMakesOfIt) {
    if (codec::Cjpeg().empty() || codec::Djpeg().empty())
        GTEST_SKIP() << "libjpeg-turbo-progs missing";
    ASSERT_NO_FATAL_FAILURE(Start());
    TypeChord({"Print"});
    ASSERT_TRUE(WaitForFile(Stored(0)));
    TypeChord({"Print"});
    ASSERT_TRUE(WaitForFile(Stored(1)));
    const std::string first = Store() + "/00000000.jpg", second = Store() + "/00000001.jpg";

    // Quality 75 to 97 (optimized coding), progressive and grayscale on: the first capture.
    ASSERT_NO_FATAL_FAILURE(SetJPEGSettings(22));
    std::vector<uint8_t> optimized = ConvertSelected({"Home"}, first);
    // Back to 75, both off: the last file in the list, the second capture.
    ASSERT_NO_FATAL_FAILURE(SetJPEGSettings(-22));
    std::vector<uint8_t> plain = ConvertSelected({"Home", "End"}, second);

    EXPECT_TRUE(optimized ==
                PeerJpeg(Stored(0), {"-quality", "97", "-optimize", "-progressive", "-grayscale"}));
    EXPECT_TRUE(plain == PeerJpeg(Stored(1), {"-quality", "75"}));
    EXPECT_TRUE(DecodesWithDjpeg(first));
    EXPECT_TRUE(DecodesWithDjpeg(second));
}

TEST_F(DaxoCapture, TheCommentFieldTakesWhatTheFileCanHold) {
    if (codec::Rdjpgcom().empty()) GTEST_SKIP() << "libjpeg-turbo-progs missing";
    ASSERT_NO_FATAL_FAILURE(Start());
    TypeChord({"Print"});
    ASSERT_TRUE(WaitForFile(Stored(0)));

    ASSERT_NO_FATAL_FAILURE(ActivateWindow(main_));
    ChooseFromMenu(daxo_->Pid(), "o", "s"); // Set JPG Comment
    HWND box = WaitForActiveBox("JPG Copyright/Comment");
    ASSERT_NE(box, 0u) << "no input box";
    // The proposal selected whole and typed over: 255 characters fill the field, and two more
    // typed at its start are refused rather than pushing its end out.
    TypeChord({"Home"});
    TypeChord({"Shift_L", "End"});
    for (int i = 0; i < 255; ++i)
        TypeChord({"x"});
    TypeChord({"Home"});
    TypeChord({"a"});
    TypeChord({"b"});
    TypeChord({"Return"});
    ASSERT_TRUE(WaitUntilGone(box));

    const std::string jpeg = Store() + "/00000000.jpg";
    ConvertSelected({"Home"}, jpeg);
    EXPECT_EQ(codec::RunTool({codec::Rdjpgcom(), "-raw", jpeg}), std::string(255, 'x') + "\n");
}

} // namespace

TEST_F(DaxoCapture, OtherProgramsCommandItThroughTheLibrary) {
    void* library = ::dlopen((BinDir() + "/DAXOSPRT.DLL").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << ::dlerror();
    auto control = reinterpret_cast<int32_t (*)(int32_t)>(::dlsym(library, "DAXOCONTROL"));
    ASSERT_NE(control, nullptr);

    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_EQ(control(-16), 0);
    EXPECT_TRUE(WaitForFile(Stored(0)));
    EXPECT_EQ(ReadFileBytes(Stored(0)).size(), 3932214u);
    Close();
    EXPECT_EQ(control(-16), -1) << "a command reached a program that has ended";
    ::dlclose(library);
}

namespace {
// DAXOCONTROL of the built library, called from this process: another program to daxo.exe.
class HotKeyLibrary {
  public:
    HotKeyLibrary()
        : module_(::dlopen((BinDir() + "/DAXOSPRT.DLL").c_str(), RTLD_NOW | RTLD_LOCAL)) {
        if (module_)
            control_ = reinterpret_cast<int32_t (*)(int32_t)>(::dlsym(module_, "DAXOCONTROL"));
    }
    ~HotKeyLibrary() {
        if (module_) ::dlclose(module_);
    }
    bool Bound() const { return control_ != nullptr; }
    int32_t Control(int32_t code) const { return control_(code); }

  private:
    void* module_;
    int32_t (*control_)(int32_t) = nullptr;
};

bool KeyIsFree(const std::string& key) {
    try {
        KeyHeldElsewhere held(key);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
} // namespace

TEST_F(DaxoCapture, EveryRemoteCodeDoesWhatItsRowSays) {
    // A first run writes the configuration; the next starts with a green main window.
    ASSERT_NO_FATAL_FAILURE(Start());
    Close();
    std::vector<uint8_t> config = ReadFileBytes(ConfigFile());
    ASSERT_GE(config.size(), 64u);
    const uint32_t green = 0x00FF00;
    for (int i = 0; i < 4; ++i)
        config[60 + i] = static_cast<uint8_t>(green >> (8 * i));
    WriteFileBytes(ConfigFile(), config);
    InstallAddons(true, true);
    ASSERT_NO_FATAL_FAILURE(Start());
    HotKeyLibrary library;
    ASSERT_TRUE(library.Bound());

    const std::string calls = dir_ / "addon-calls.txt", runs = dir_ / "addon-program.txt";
    auto libraryCalls = [&] { return Lines(ReadText(calls)).size(); };
    auto programRuns = [&] { return Lines(ReadText(runs)).size() / 2; };
    int next = 0;
    // A capture by remote command, stored as the next file.
    auto captured = [&](int32_t code = -16) {
        EXPECT_EQ(library.Control(code), 0);
        bool stored = WaitForFile(Stored(next));
        if (stored) ++next;
        return stored;
    };
    auto quiet = [] { std::this_thread::sleep_for(400ms); };
    // A pixel of the form's own background, right of the buttons.
    auto formPixel = [&] {
        RECT client = ClientOf(main_);
        return GrabScreen(
                   {client.left + 475, client.top + 122, client.left + 476, client.top + 123})
            .pixels.at(0);
    };
    auto aboutBox = [&] {
        for (HWND w : VisibleWindowsOf(daxo_->Pid()))
            if (w != main_ && win::GetWindowText(w) == "About Zelvane") return w;
        return HWND{0};
    };

    struct Row {
        const char* name;
        int32_t code;
        std::function<void()> check; // after the command was sent
    };
    const Row rows[] = {
        {"-4: the add-on program is off", -4,
         [&] {
             size_t before = programRuns();
             ASSERT_TRUE(captured());
             quiet();
             EXPECT_EQ(programRuns(), before);
         }},
        {"-5: on again, as the program is there", -5,
         [&] {
             size_t before = programRuns();
             ASSERT_TRUE(captured());
             EXPECT_TRUE(WaitUntil([&] { return programRuns() == before + 1; }, 5s));
         }},
        {"-6: the add-on library is unloaded", -6,
         [&] {
             size_t before = libraryCalls();
             ASSERT_TRUE(captured());
             quiet();
             EXPECT_EQ(libraryCalls(), before);
         }},
        {"-7: loaded again", -7,
         [&] {
             size_t before = libraryCalls();
             ASSERT_TRUE(captured());
             // The file is in place before the library hears of it.
             EXPECT_TRUE(WaitUntil([&] { return libraryCalls() == before + 1; }, 5s));
         }},
        {"-8: the key is let go, commands still arrive", -8,
         [&] {
             EXPECT_TRUE(WaitUntil([] { return KeyIsFree("Print"); }, 3s));
             TypeChord({"Print"});
             quiet();
             EXPECT_FALSE(fs::exists(Stored(next)));
             ASSERT_TRUE(captured());
         }},
        {"-9: the key is registered again", -9,
         [&] {
             ASSERT_TRUE(WaitForCaptureKey(main_, VK_SNAPSHOT, 3s));
             TypeChord({"Print"});
             ASSERT_TRUE(WaitForFile(Stored(next)));
             ++next;
         }},
        {"-27: F5", -27, [&] { EXPECT_TRUE(WaitForCaptureKey(main_, VK_F5, 3s)); }},
        {"-28: F6", -28, [&] { EXPECT_TRUE(WaitForRegisteredKey(main_, VK_F6, 3s)); }},
        {"-26: Print Screen", -26, [&] { EXPECT_TRUE(WaitForCaptureKey(main_, VK_SNAPSHOT, 3s)); }},
        {"-30: F8", -30,
         [&] {
             ASSERT_TRUE(WaitForCaptureKey(main_, VK_F8, 3s));
             EXPECT_TRUE(KeyIsFree("Print"));
         }},
        {"-24: memory is compacted, and the program goes on", -24,
         [&] {
             ASSERT_TRUE(captured());
             EXPECT_EQ(VisibleWindowsOf(daxo_->Pid()), std::vector<HWND>{main_});
         }},
        {"a positive code that names no window: the whole screen", 0x7ffff0,
         [&] {
             ASSERT_TRUE(WaitForFile(Stored(next)));
             EXPECT_EQ(fs::file_size(Stored(next)), FullScreenFileSize);
             ++next;
         }},
        {"-12: hidden", -12,
         [&] { EXPECT_TRUE(WaitUntil([&] { return !win::IsWindowVisible(main_); }, 3s)); }},
        {"-13: shown and in front", -13,
         [&] {
             EXPECT_TRUE(WaitUntil([&] { return win::IsWindowVisible(main_); }, 3s));
             ASSERT_NO_FATAL_FAILURE(ActivateWindow(main_));
         }},
        {"-14: the interface defaults; the key stays", -14,
         [&] {
             EXPECT_TRUE(WaitUntil([&] { return formPixel() != green; }, 3s));
             EXPECT_TRUE(WaitForCaptureKey(main_, VK_F8, 1s));
         }},
        {"-15: all settings back, the key too", -15,
         [&] { EXPECT_TRUE(WaitForCaptureKey(main_, VK_SNAPSHOT, 3s)); }},
        {"-10: disabled: Esc makes no icon", -10,
         [&] {
             quiet(); // the command has nothing to show; it goes before the key
             TypeChord({"Escape"});
             quiet();
             EXPECT_FALSE(win::IsIconic(main_));
         }},
        {"-11: enabled: Esc makes the program an icon", -11,
         [&] {
             quiet();
             TypeChord({"Escape"});
             EXPECT_TRUE(WaitUntil([&] { return win::IsIconic(main_); }, 3s));
         }},
    };
    ASSERT_TRUE(WaitUntil([&] { return formPixel() == green; }, 5s)) << "not painted green";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(library.Control(row.code), 0);
        row.check();
        if (HasFatalFailure()) return;
    }

    // Commands arrive while a modal window is open, and it stays open.
    ASSERT_NO_FATAL_FAILURE(ActivateWindow(main_));
    ChooseFromMenu(daxo_->Pid(), "h", "a");
    ASSERT_TRUE(WaitUntil([&] { return aboutBox() != 0; }, 5s)) << "no About box";
    EXPECT_TRUE(captured());
    EXPECT_EQ(library.Control(-28), 0);
    EXPECT_TRUE(WaitForRegisteredKey(main_, VK_F6, 3s));
    HWND box = aboutBox();
    EXPECT_NE(box, 0u);
    ASSERT_TRUE(WaitUntilActive(box, 3s));
    TypeChord({"Return"});
    EXPECT_TRUE(WaitUntil([&] { return aboutBox() == 0; }, 3s));
}
