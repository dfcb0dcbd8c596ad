// The capture road of daxo.exe from the outside: the capture key released through XTest or a
// remote command, the numbered BMP file in the store compared with the test's own copy of the
// screen, the two add-ons, the numbering and a save that cannot put its file in place.
#include <gtest/gtest.h>

#include "TestSupport.h"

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
#include <thread>

using namespace testing_support;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

constexpr UINT WM_REMOTECOMMAND = 1028;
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
        ASSERT_TRUE(WaitUntil([&] { return win::GetActiveWindow() == window; }, 5s));
        win::UpdateWindow(window);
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
    EXPECT_TRUE(WaitUntil([&] { return win::GetActiveWindow() == t; }, 3s));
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

    // The list has the focus: Home selects the capture, Alt+J converts it.
    ASSERT_NO_FATAL_FAILURE(ActivateWindow(main_));
    TypeChord({"Home"});
    TypeChord({"Alt_L", "j"});

    // "Replace existing" is answered Yes, the error and the advice box OK, each with Return.
    for (const char* title : {"Confirm", "Error", "Information"}) {
        SCOPED_TRACE(title);
        HWND box = 0;
        ASSERT_TRUE(WaitUntil(
            [&] {
                for (HWND w : VisibleWindowsOf(daxo_->Pid()))
                    if (w != main_) box = w;
                return box != 0;
            },
            5s))
            << "no message box; the store holds " << Listing(Store());
        // The toolkit may add the application's name to the title.
        EXPECT_TRUE(win::GetWindowText(box).starts_with(title)) << win::GetWindowText(box);
        ASSERT_TRUE(WaitUntil([&] { return win::GetActiveWindow() == box; }, 5s));
        TypeChord({"Return"});
        ASSERT_TRUE(
            WaitUntil([&] { return !win::IsWindow(box) || !win::IsWindowVisible(box); }, 5s));
    }
    // An input/output error ends there; any other failure would add the exception's own box.
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(VisibleWindowsOf(daxo_->Pid()), std::vector<HWND>{main_});

    EXPECT_EQ(ReadText(dir_ / "scrn-pix/00000000.jpg/keep.txt"), "old");
    EXPECT_EQ(ReadFileBytes(Stored(0)), capture);
    EXPECT_EQ(Listing(Store()), "00000000.bmp 00000000.jpg") << "a temporary file stays";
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
