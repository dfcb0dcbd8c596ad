// What the tests share on the desktop: windows found by process, the screen read back, keys and
// the pointer through XTest; with the core helpers (directories, files, programs, waiting).
#pragma once

#include "Files.h"
#include "Program.h"
#include "TempDir.h"
#include "WaitUntil.h"

#include <win/Windows.h>

#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

namespace testing_support {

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
