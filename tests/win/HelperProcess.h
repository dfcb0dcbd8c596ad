// Test support: the window helper program as a child process, and independent looks at X.
#pragma once

#include <tests/support/Program.h>
#include <tests/support/WaitUntil.h>

#include <win/Windows.h>

#include <ostream>
#include <string>
#include <sys/types.h>
#include <vector>

inline void PrintTo(const RECT& r, std::ostream* os) {
    *os << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
}

namespace testing_support {

class HelperProcess {
  public:
    // Starts wintest_helper with the arguments and waits until its windows are shown.
    explicit HelperProcess(const std::vector<std::string>& args);

    HWND Window(size_t index) const { return windows_.at(index); }
    pid_t Pid() const { return program_.Pid(); }
    void Command(const std::string& line);

  private:
    Program program_;
    std::vector<HWND> windows_;
};

// A mapped window of the test process itself, as the program's own windows are to the window
// services (it carries this process's _NET_WM_PID); destroyed with the object.
class OwnWindow {
  public:
    OwnWindow(int x, int y, int width, int height, uint32_t rgb);
    ~OwnWindow();
    OwnWindow(const OwnWindow&) = delete;
    OwnWindow& operator=(const OwnWindow&) = delete;
    HWND Handle() const { return window_; }

  private:
    HWND window_ = 0;
};

// The outer rectangle of a top-level window as xwininfo and the manager's _NET_FRAME_EXTENTS
// tell it (screen coordinates).
RECT ManagerFrame(HWND window);
// Whether a window manager is running (xprop's view of the root).
bool ManagerRunning();

} // namespace testing_support
