// Helpers of the hot-key tests: helper processes driven over pipes, XTest key strokes and the
// library's root-window state.
#pragma once

#include <tests/support/Program.h>
#include <tests/support/TempDir.h>

#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace testing_support::hotkey {

using namespace std::chrono_literals;

// The built library in ZELVANE_BIN_DIR.
std::string BuiltLibrary();

struct Posted {
    uint32_t message;
    int32_t wParam;
    int32_t lParam;
};

// One hotkey_helper process.
class Helper {
  public:
    struct Options {
        std::string library = BuiltLibrary();
        std::string workDir;                    // empty: a fresh temporary directory
        std::map<std::string, std::string> env; // added to the environment
    };
    Helper() : Helper(Options{}) {}
    explicit Helper(const Options& options);
    ~Helper();

    uint32_t Window() const { return window_; }
    // Sends a command and returns the reply line's value (the word after its first one).
    std::string Ask(const std::string& command) {
        Send(command);
        return Reply();
    }
    // The two halves of Ask, for commands that several helpers are to run at the same moment.
    void Send(const std::string& command);
    std::string Reply();
    // Ends the process at once, as a crash does: nothing of it runs any more.
    void Kill();
    int Register(uint32_t message, uint16_t virtualKey);
    int Control(int32_t code) { return std::stoi(Ask("control " + std::to_string(code))); }
    // The messages received so far, after waiting until count have come (or the timeout).
    std::vector<Posted> Messages(size_t count = 0, std::chrono::milliseconds timeout = 3000ms);
    // Waits a while and returns every message received meanwhile.
    std::vector<Posted> MessagesAfterQuiet(std::chrono::milliseconds quiet = 400ms);
    void ClearMessages();

  private:
    bool ReadLine(std::chrono::milliseconds timeout);
    std::unique_ptr<Program> program_;
    uint32_t window_ = 0;
    std::vector<std::string> replies_;
    std::vector<Posted> messages_;
};

// The test's own X connection.
class X {
  public:
    X();
    ~X();
    xcb_connection_t* conn() const { return conn_; }
    xcb_window_t root() const { return root_; }
    xcb_keycode_t KeyCode(uint32_t keysym) const;
    // Presses and releases through XTest; each step reaches the server before the next.
    void Press(xcb_keycode_t code);
    void Release(xcb_keycode_t code);
    void Tap(xcb_keycode_t code, const std::vector<xcb_keycode_t>& modifiers = {});
    void Sync();
    // The whole keyboard held by this client, as an open menu holds it.
    bool GrabKeyboard();
    void UngrabKeyboard();
    // True when this client could grab the key (with no modifiers) on the root window.
    bool TryGrab(xcb_keycode_t code);
    void Ungrab(xcb_keycode_t code);
    xcb_atom_t Atom(const std::string& name);
    // Deletes the library's shared variables on the root window: a first load.
    void ResetLibraryState();
    bool HasRootProperty(const std::string& name);
    // The first value of one of the library's root properties ("TARGET": the registered window,
    // "HOOK": the hook's window); 0 when it is absent.
    uint32_t LibraryValue(const std::string& name);
    void SetTargetProperty(uint32_t window, uint32_t message, uint32_t key);
    // Sets the modifier mapping to the one in place: every client is told the mapping changed,
    // as when the user switches keyboards or layouts.
    void AnnounceMappingChange();

  private:
    xcb_connection_t* conn_ = nullptr;
    xcb_window_t root_ = 0;
};

constexpr uint32_t XK_Print = 0xff61;
constexpr uint32_t XK_F5 = 0xffc2, XK_F6 = 0xffc3, XK_F7 = 0xffc4, XK_F8 = 0xffc5;
constexpr uint32_t XK_Shift_L = 0xffe1, XK_Alt_L = 0xffe9, XK_Control_L = 0xffe3;

// Writes an executable stand-in that appends "$0 $*" to record.
void WriteRecorder(const std::string& path, const std::string& record);
// The record's lines once it has `lines` of them or the timeout passed.
std::vector<std::string> ReadRecord(const std::string& record, size_t lines,
                                    std::chrono::milliseconds timeout = 3000ms);

} // namespace testing_support::hotkey
