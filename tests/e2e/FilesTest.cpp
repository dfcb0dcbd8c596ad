// Commands on the stored files sent to the running daxo.exe by another program: renumbering and
// the image list report, without a question.
#include <gtest/gtest.h>

#include "TestSupport.h"

#include <win/Messages.h>

#include <filesystem>

using namespace testing_support;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {
constexpr UINT WM_REMOTECOMMAND = 1028;
constexpr int32_t rcResequence = -19, rcListImages = -23;
} // namespace

TEST(DaxoFiles, RemoteResequenceAndReportRunWithoutAQuestion) {
    TempDir dir;
    fs::create_directory(dir / "scrn-pix");
    WriteFileBytes(dir / "scrn-pix/0.bmp", {'a'});
    WriteFileBytes(dir / "scrn-pix/00000000.bmp", {'b'});
    WriteFileBytes(dir / "scrn-pix/00000007.jpg", {'c'});
    Program daxo(BinDir() + "/daxo.exe", {}, dir.Path());
    HWND main = WaitForWindowOf(daxo.Pid(), 15s);
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(WaitForCaptureKey(main, VK_SNAPSHOT, 5s));

    win::PostMessage(main, WM_REMOTECOMMAND, rcResequence, 0);
    win::PostMessage(main, WM_REMOTECOMMAND, rcListImages, 0);
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(dir / "IMGLIST.TXT"); }, 10s));
    EXPECT_EQ(ReadFileBytes(dir / "scrn-pix/00000000.bmp"), std::vector<uint8_t>{'a'});
    EXPECT_EQ(ReadFileBytes(dir / "scrn-pix/00000001.bmp"), std::vector<uint8_t>{'b'});
    EXPECT_EQ(ReadFileBytes(dir / "scrn-pix/00000002.jpg"), std::vector<uint8_t>{'c'});
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "scrn-pix"), {}), 3);
    // Nothing but the main window is open: no question, no closing message.
    EXPECT_EQ(VisibleWindowsOf(daxo.Pid()).size(), 1u);
    std::string report;
    for (uint8_t b : ReadFileBytes(dir / "IMGLIST.TXT"))
        report += static_cast<char>(b);
    EXPECT_NE(report.find("Total Files: 3\r\nTotal Size : 3 bytes\r\n"), std::string::npos);

    win::PostMessage(main, WM_REMOTECOMMAND, 0, 0);
    ASSERT_EQ(daxo.WaitExit(10s), 0);
    std::vector<uint8_t> config = ReadFileBytes(dir / "daxocnfg.dat");
    ASSERT_GE(config.size(), 8u);
    EXPECT_EQ(config[4] | config[5] << 8 | config[6] << 16 | config[7] << 24, 2)
        << "the counter ends at the last renumbered file";
}
