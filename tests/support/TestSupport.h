// What the tests share: a main with the application object, programs started and waited for,
// windows found by process, keys typed through XTest, temporary directories.
#pragma once

#include <win/Windows.h>

#include <chrono>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace testing_support {

// Polls until the condition holds or the time is up (events of the application are served
// meanwhile when one exists). Returns the condition's last value.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout);

// A directory that is removed with everything in it at the end of the test.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    const std::string& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

std::string BinDir(); // where daxo.exe and DAXOSPRT.DLL are built
std::vector<uint8_t> ReadFileBytes(const std::string& path);
std::string ReadFileText(const std::string& path); // "" when the file cannot be read
void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);

// A program run by a test; killed when the object goes unless it ended.
class Program {
  public:
    Program(const std::string& path, const std::vector<std::string>& args, const std::string& cwd);
    ~Program();
    pid_t Pid() const { return pid_; }
    // The exit status, or -1 when it has not ended within the time.
    int WaitExit(std::chrono::milliseconds timeout);
    bool Running();

  private:
    pid_t pid_ = -1;
    bool ended_ = false;
    int status_ = -1;
};

// The first visible top-level window of the process; 0 when it has none within the time.
HWND WaitForWindowOf(pid_t pid, std::chrono::milliseconds timeout);
// Every visible top-level window of the process, owned ones (dialogs) included, topmost first.
std::vector<HWND> VisibleWindowsOf(pid_t pid);
// Until the hot-key library has grabbed the key (a virtual-key code) for the window: releases
// typed before that would be lost.
bool WaitForCaptureKey(HWND window, uint16_t key, std::chrono::milliseconds timeout);
// The same once the library has applied the registration, whether or not the key could be grabbed
// (a window manager may hold the key with Alt for itself).
bool WaitForRegisteredKey(HWND window, uint16_t key, std::chrono::milliseconds timeout);
// Pixels as 0xRRGGBB, top row first.
struct Image {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};
// The test's own look at the screen, independent of a program's grab (empty when it fails).
Image GrabScreen(const RECT& r);
// The first visible window of the process other than the one given (a dialog it opened); 0
// when none comes within the time.
HWND WaitForOtherWindowOf(pid_t pid, HWND window, std::chrono::milliseconds timeout);
// Until the window is the active one and holds the keyboard focus: keys typed before that may go
// to the window that had it.
bool WaitUntilActive(HWND window, std::chrono::milliseconds timeout);
// Presses the keys in order and releases them in reverse order (X keysym names: "Alt_L", "x").
void TypeChord(const std::vector<std::string>& keysyms);
// The pointer moved through XTest to a point of the screen.
void MovePointer(int x, int y);
// A key (X keysym name) held by a passive grab on the root window, as by another program that
// binds it, until Release or the end of the object.
class KeyHeldElsewhere {
  public:
    explicit KeyHeldElsewhere(const std::string& key);
    ~KeyHeldElsewhere();
    void Release();

  private:
    uint8_t code_;
};
// Asks the window manager to close the window, as its close button does.
void RequestClose(HWND window);
// Asks the window manager to make the window an icon, as its minimize button does.
void Iconify(HWND window);

// The pointer moved there through XTest, then a click of the button (1 left, 2 middle, 3 right)
// or a double click, as the user's mouse gives them.
void ClickAt(int x, int y, int button = 1);
void DoubleClickAt(int x, int y);
// A command of the process's menu bar from the keyboard: Alt with the menu's letter, then, once
// the menu shows, the item's letter.
void ChooseFromMenu(pid_t pid, const std::string& menuKey, const std::string& itemKey);
// Where the window's client area (0,0) lies on the screen.
POINT ClientOrigin(HWND window);
// The process's open pop-up menus, which the window manager never lists.
std::vector<HWND> MenusOf(pid_t pid);

// The smallest rectangle (in the image's coordinates) holding every pixel of the colour; empty
// when there is none.
RECT BoundsOf(const Image& image, uint32_t rgb);

// A plain top-level window of the test process (another program's window, as far as the
// program under test can tell), mapped and waited for.
class TestWindow {
  public:
    TestWindow(const std::string& title, int x, int y, int width, int height);
    // Filled with one colour (0xRRGGBB on the 24-bit test display), at exactly the place given.
    TestWindow(const std::string& title, int x, int y, int width, int height, uint32_t rgb);
    ~TestWindow();
    HWND Handle() const { return window_; }

  private:
    TestWindow(const std::string& title, int x, int y, int width, int height, uint32_t pixel,
               bool userPlaced);
    HWND window_ = 0;
};

} // namespace testing_support
