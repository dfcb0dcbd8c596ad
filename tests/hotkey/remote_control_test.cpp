// DAXOCONTROL called from a process other than the registered one.
#include "Support.h"
#include <hotkey/DAXOSPRT.h>
#include <win/Windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <thread>

using namespace testing_support;
using namespace testing_support::hotkey;
namespace fs = std::filesystem;

namespace {

// Calls DAXOCONTROL in a process that registered nothing and checks its three outcomes: the code
// is posted to the window another process registered, refused with -1, or, for the start codes,
// turned into a start of daxo.exe. Caller and target meet through the root-window variables, which
// SetUp clears. The reply shows the result, the target's messages show what was posted, and a
// recorder script in the place of daxo.exe shows what was started and with which arguments.
constexpr uint32_t WM_CAPTUREKEY = 1024;

class RemoteControl : public ::testing::Test {
  protected:
    void SetUp() override { x.ResetLibraryState(); }
    X x;
};

TEST_F(RemoteControl, CommandsReachOnlyALiveRegisteredWindow) {
    Helper caller;
    // Before any registration nothing is posted.
    for (int32_t code : {-16, 0, -4, 12345})
        EXPECT_EQ(caller.Control(code), -1) << code;

    Helper target;
    ASSERT_EQ(target.Register(WM_CAPTUREKEY, VK_F5), KB_STATUS_REGISTERED);
    // 70000 does not fit in 16 bits and would arrive as 4464 if it were cut; the negative codes
    // check that the sign survives.
    const int32_t codes[] = {-16, 0, -4, -30, -31, 12345, 70000};
    for (int32_t code : codes)
        EXPECT_EQ(caller.Control(code), 0) << code;
    // Posting does not wait for the receiver, so the test waits for the full count; comparing by
    // index then also checks the order.
    auto messages = target.Messages(std::size(codes));
    ASSERT_EQ(messages.size(), std::size(codes));
    for (size_t i = 0; i < std::size(codes); ++i) {
        EXPECT_EQ(messages[i].message, static_cast<uint32_t>(DAXO_WM_REMOTECOMMAND));
        EXPECT_EQ(messages[i].wParam, codes[i]);
        EXPECT_EQ(messages[i].lParam, 0);
    }
    EXPECT_TRUE(caller.MessagesAfterQuiet(50ms).empty());

    // A window that is gone: -1, and the registration is withdrawn.
    target.Ask("destroy");
    // The target process still runs and just its window is gone. The call itself must notice this,
    // since the variable is checked straight after it.
    EXPECT_EQ(caller.Control(-16), -1);
    EXPECT_FALSE(x.HasRootProperty("_ZELVANE_DAXOSPRT_TARGET"));
}

TEST_F(RemoteControl, AWindowWithoutOurMarkerGetsNothing) {
    // As when the registered window's id was handed to another program's window.
    Helper stranger, caller;
    // The window exists and the root names it, yet it never went through a registration, so
    // existence alone must not be enough.
    x.SetTargetProperty(stranger.Window(), WM_CAPTUREKEY, VK_SNAPSHOT);
    EXPECT_EQ(caller.Control(-16), -1);
    EXPECT_TRUE(stranger.MessagesAfterQuiet(200ms).empty());
}

TEST_F(RemoteControl, StartCodesStartDaxoUnlessItRuns) {
    TempDir libDir, bareLibDir, pathDir, emptyDir, work;
    std::string record = work.Path() + "/record";
    fs::copy_file(BuiltLibrary(), libDir.Path() + "/DAXOSPRT.DLL");
    fs::copy_file(BuiltLibrary(), bareLibDir.Path() + "/DAXOSPRT.DLL");
    // Both recorders write to one record; the path at the start of a line tells which copy ran.
    WriteRecorder(libDir.Path() + "/daxo.exe", record);
    WriteRecorder(pathDir.Path() + "/daxo.exe", record);
    // A caller with the library in libraryDir, started in workDir with pathDir first on PATH.
    auto caller = [](const TempDir& libraryDir, const TempDir& workDir, const TempDir& pathDir) {
        Helper::Options o;
        o.library = libraryDir.Path() + "/DAXOSPRT.DLL";
        o.workDir = workDir.Path();
        o.env["PATH"] = pathDir.Path() + ":/usr/bin:/bin";
        return std::make_unique<Helper>(o);
    };

    Helper target;
    // Stays registered throughout, so that a start code posted by mistake would show up in the
    // last check.
    ASSERT_EQ(target.Register(WM_CAPTUREKEY, VK_F5), KB_STATUS_REGISTERED);

    {
        // Beside the library first.
        auto c = caller(libDir, work, pathDir);
        EXPECT_EQ(c->Control(DAXO_START_PROGRAM), 0);
        EXPECT_EQ(c->Control(DAXO_START_HIDDEN), 0);
        EXPECT_EQ(c->Control(DAXO_START_SHOWN), 0);
        auto lines = ReadRecord(record, 3);
        ASSERT_EQ(lines.size(), 3u);
        // The three programs run side by side and may write in any order. The one without
        // arguments leaves a trailing space after its path.
        std::sort(lines.begin(), lines.end());
        std::string program = libDir.Path() + "/daxo.exe";
        EXPECT_EQ(lines, (std::vector<std::string>{program + " ", program + " /hide",
                                                   program + " /show"}));
    }
    // Old lines would satisfy the next ReadRecord at once.
    fs::remove(record);
    {
        // Then where the program search finds it.
        EXPECT_EQ(caller(bareLibDir, work, pathDir)->Control(DAXO_START_HIDDEN), 0);
        EXPECT_EQ(ReadRecord(record, 1),
                  (std::vector<std::string>{pathDir.Path() + "/daxo.exe /hide"}));
    }
    fs::remove(record);
    {
        // Nowhere.
        EXPECT_EQ(caller(bareLibDir, emptyDir, emptyDir)->Control(DAXO_START_PROGRAM), -1);
    }
    {
        // daxo.exe runs: nothing is started and nothing is posted.
        Helper daxo;
        EXPECT_EQ(daxo.Ask("claim"), "0");
        // This library has a program beside it, so a missing record means the running instance
        // prevented the start, not a failed search.
        auto c = caller(libDir, work, pathDir);
        for (int32_t code : {DAXO_START_PROGRAM, DAXO_START_HIDDEN, DAXO_START_SHOWN})
            EXPECT_EQ(c->Control(code), 0);
        std::this_thread::sleep_for(300ms);
        EXPECT_FALSE(fs::exists(record));
    }
    EXPECT_TRUE(target.MessagesAfterQuiet(50ms).empty());
}

} // namespace
