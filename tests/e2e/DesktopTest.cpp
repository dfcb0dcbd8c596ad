// daxo.exe among the desktop's other programs: a capture key that another program holds, and the
// end of a session (signals, the session manager, a display that goes away) keeping the
// settings changed since the start.
#include <gtest/gtest.h>

#include "SessionManager.h"
#include <tests/support/TestSupport.h>

#include <capture/Messages.h>
#include <hotkey/KBStatus.h>
#include <win/Messages.h>
#include <win/XConnection.h>

#include <xcb/xcb_keysyms.h>

#include <X11/keysym.h>

#include <dlfcn.h>
#include <filesystem>
#include <signal.h>

using namespace testing_support;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

constexpr size_t CaptureCounterOffset = 4, CaptureKeyOffset = 58;

struct CaptureKey {
    const char* name;
    xcb_keysym_t keysym;
    uint16_t vk;
    int32_t remoteCode; // the remote command that chooses it
};
const CaptureKey CaptureKeys[] = {{"Print Screen", XK_Print, VK_SNAPSHOT, -26},
                                  {"F5", XK_F5, VK_F5, -27},
                                  {"F6", XK_F6, VK_F6, -28},
                                  {"F7", XK_F7, VK_F7, -29},
                                  {"F8", XK_F8, VK_F8, -30}};

// The combinations of Shift, Alt, Caps Lock and Num Lock the library grabs a key with.
constexpr uint16_t ModifierMask =
    XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_1 | XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2;

// Grabs the key in every such combination on a connection of its own, as another program that
// holds it; false when some combination is held already (the grabs made are let go).
class KeyHolder {
  public:
    explicit KeyHolder(xcb_keysym_t keysym) : conn_(xcb_connect(nullptr, nullptr)) {
        root_ = xcb_setup_roots_iterator(xcb_get_setup(conn_)).data->root;
        xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(conn_);
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, keysym);
        code_ = codes ? codes[0] : 0;
        std::free(codes);
        xcb_key_symbols_free(symbols);
        held_ = code_ != 0;
        for (uint16_t mods = 0; held_ && mods <= ModifierMask; ++mods) {
            if (mods & ~ModifierMask) continue;
            win::XReply<xcb_generic_error_t> error(xcb_request_check(
                conn_, xcb_grab_key_checked(conn_, 1, root_, mods, code_, XCB_GRAB_MODE_ASYNC,
                                            XCB_GRAB_MODE_ASYNC)));
            held_ = !error;
        }
        if (!held_) xcb_ungrab_key(conn_, code_, root_, XCB_MOD_MASK_ANY);
        xcb_flush(conn_);
    }
    ~KeyHolder() { xcb_disconnect(conn_); }
    bool Held() const { return held_; }

  private:
    xcb_connection_t* conn_;
    xcb_window_t root_ = 0;
    xcb_keycode_t code_ = 0;
    bool held_ = false;
};

class DaxoDesktop : public ::testing::Test {
  protected:
    std::string ConfigFile() const { return dir_ / "daxocnfg.dat"; }

    HWND Start(Program& daxo) {
        HWND window = WaitForWindowOf(daxo.Pid(), 15s);
        EXPECT_NE(window, 0u) << "no main window";
        return window;
    }

    // What a first run writes when it closes: the settings as they start.
    std::vector<uint8_t> StartingConfiguration() {
        Program daxo(BinDir() + "/daxo.exe", {}, dir_.Path());
        HWND window = Start(daxo);
        win::PostMessage(window, WM_REMOTECOMMAND, 0, 0);
        EXPECT_EQ(daxo.WaitExit(10s), 0);
        std::vector<uint8_t> config = ReadFileBytes(ConfigFile());
        fs::remove(ConfigFile());
        EXPECT_GT(config.size(), CaptureKeyOffset + 1);
        return config;
    }

    // Changes two settings of the run, the capture counter and the capture key (to F8, free on
    // every test desktop); the file that keeps them must hold the result.
    std::vector<uint8_t> ChangeSettings(HWND window, std::vector<uint8_t> config) {
        fs::remove_all(dir_ / "scrn-pix/00000000.bmp");
        win::PostMessage(window, WM_REMOTECOMMAND, rcCaptureScreen, 0);
        win::PostMessage(window, WM_REMOTECOMMAND, -30, 0);
        EXPECT_TRUE(WaitUntil([&] { return fs::exists(dir_ / "scrn-pix/00000000.bmp"); }, 5s));
        EXPECT_TRUE(WaitForCaptureKey(window, VK_F8, 5s));
        for (size_t i = 0; i < 4; ++i)
            config[CaptureCounterOffset + i] = 0;
        config[CaptureKeyOffset] = VK_F8;
        config[CaptureKeyOffset + 1] = 0;
        return config;
    }

    TempDir dir_;
};

} // namespace

TEST_F(DaxoDesktop, AKeyAnotherProgramHoldsIsReportedTaken) {
    // The key the desktop holds (metacity holds Alt+F6), else one this test holds itself.
    const CaptureKey* taken = nullptr;
    for (const CaptureKey& key : CaptureKeys)
        if (!taken && !KeyHolder(key.keysym).Held()) taken = &key;
    std::unique_ptr<KeyHolder> holder;
    if (!taken) {
        taken = &CaptureKeys[2];
        holder = std::make_unique<KeyHolder>(taken->keysym);
        ASSERT_TRUE(holder->Held());
    }
    SCOPED_TRACE(taken->name);

    void* library = ::dlopen((BinDir() + "/DAXOSPRT.DLL").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << ::dlerror();
    auto status =
        reinterpret_cast<KBREGISTRATIONSTATUS_PROC>(::dlsym(library, "KBREGISTRATIONSTATUS"));
    ASSERT_NE(status, nullptr);

    Program daxo(BinDir() + "/daxo.exe", {}, dir_.Path());
    HWND window = Start(daxo);
    ASSERT_NE(window, 0u);
    win::PostMessage(window, WM_REMOTECOMMAND, taken->remoteCode, 0);
    EXPECT_TRUE(WaitUntil([&] { return status() == KB_STATUS_KEY_TAKEN; }, 5s))
        << "the registration reports " << status();
    // The program keeps the user's choice: it is what the configuration says at the close.
    win::PostMessage(window, WM_REMOTECOMMAND, 0, 0);
    ASSERT_EQ(daxo.WaitExit(10s), 0);
    std::vector<uint8_t> config = ReadFileBytes(ConfigFile());
    ASSERT_GT(config.size(), CaptureKeyOffset + 1);
    EXPECT_EQ(config[CaptureKeyOffset] | config[CaptureKeyOffset + 1] << 8, taken->vk);
    ::dlclose(library);
}

TEST_F(DaxoDesktop, TheEndOfASessionKeepsTheSettings) {
    const std::vector<uint8_t> starting = StartingConfiguration();
    struct Way {
        const char* name;
        std::function<void(Program&, HWND)> end;
        int status;
    } ways[] = {
        {"SIGTERM", [](Program& p, HWND) { ::kill(p.Pid(), SIGTERM); }, 0},
        {"SIGHUP", [](Program& p, HWND) { ::kill(p.Pid(), SIGHUP); }, 0},
        // The server closes the program's connection, as when the display goes away.
        {"lost display",
         [](Program&, HWND w) {
             const win::XDisplay& d = win::Display();
             xcb_kill_client(d.conn, w);
             xcb_flush(d.conn);
         },
         1},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        Program daxo(BinDir() + "/daxo.exe", {}, dir_.Path());
        HWND window = Start(daxo);
        ASSERT_NE(window, 0u);
        std::vector<uint8_t> expected = ChangeSettings(window, starting);
        ASSERT_FALSE(fs::exists(ConfigFile()));
        way.end(daxo, window);
        EXPECT_EQ(daxo.WaitExit(10s), way.status);
        EXPECT_EQ(ReadFileBytes(ConfigFile()), expected);
        fs::remove(ConfigFile());
    }
}

TEST_F(DaxoDesktop, TheSessionManagersSaveRequestWritesTheSettings) {
    const std::vector<uint8_t> starting = StartingConfiguration();
    TestSessionManager manager;
    Program daxo(BinDir() + "/daxo.exe", {}, dir_.Path());
    ASSERT_TRUE(manager.WaitForClient(15s)) << "daxo.exe did not join the session";
    HWND window = Start(daxo);
    ASSERT_NE(window, 0u);
    std::vector<uint8_t> expected = ChangeSettings(window, starting);
    ASSERT_FALSE(fs::exists(ConfigFile()));

    // The logout asks first: the settings are written and the program goes on.
    ASSERT_TRUE(manager.SaveYourself(5s)) << "no answer to the save request";
    EXPECT_EQ(ReadFileBytes(ConfigFile()), expected);
    EXPECT_TRUE(daxo.Running());

    manager.Die();
    EXPECT_EQ(daxo.WaitExit(10s), 0);
    EXPECT_EQ(ReadFileBytes(ConfigFile()), expected);
}
