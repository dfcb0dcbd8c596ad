// Commands on the stored files of the running daxo.exe: renumbering and the image list report
// sent by another program without a question, and files with names beyond ASCII selected,
// previewed, renamed and deleted from the keyboard.
#include <gtest/gtest.h>

#include <tests/support/TestSupport.h>

#include <capture/Messages.h>
#include <win/Messages.h>
#include <win/WindowServices.h>

#include <algorithm>
#include <filesystem>
#include <strings.h>
#include <memory>
#include <thread>
#include <utility>

using namespace testing_support;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {
// A BMP file of one colour (0xRRGGBB), 24 bits.
std::vector<uint8_t> SolidBmp(int width, int height, uint32_t rgb) {
    const int stride = (width * 3 + 3) & ~3;
    const uint32_t size = 54 + static_cast<uint32_t>(stride * height);
    std::vector<uint8_t> b(size, 0);
    auto le = [&](size_t at, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            b[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    le(2, size, 4);
    le(10, 54, 4);
    le(14, 40, 4);
    le(18, static_cast<uint32_t>(width), 4);
    le(22, static_cast<uint32_t>(height), 4);
    le(26, 1, 2);
    le(28, 24, 2);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &b[54 + y * stride + x * 3];
            p[0] = rgb & 0xFF;
            p[1] = (rgb >> 8) & 0xFF;
            p[2] = (rgb >> 16) & 0xFF;
        }
    return b;
}

// The store's names as the list holds them: the mask's files, sorted without regard to case.
std::vector<std::string> Listed(const std::string& store) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(store)) {
        std::string n = e.path().filename().string();
        if (n.size() > 4 && strcasecmp(n.c_str() + n.size() - 4, ".bmp") == 0) names.push_back(n);
    }
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        int c = strcasecmp(a.c_str(), b.c_str());
        return c != 0 ? c < 0 : a < b;
    });
    return names;
}

long PixelsOf(const Image& image, uint32_t rgb) {
    return std::count(image.pixels.begin(), image.pixels.end(), rgb);
}

RECT FrameOf(HWND window) {
    RECT r{};
    win::GetWindowRect(window, &r);
    return r;
}

class DaxoNames : public ::testing::Test {
  protected:
    std::string Store() const { return dir_ / "scrn-pix"; }
    void Start() {
        daxo_ = std::make_unique<Program>(BinDir() + "/daxo.exe", std::vector<std::string>{},
                                          dir_.Path());
        main_ = WaitForWindowOf(daxo_->Pid(), 15s);
        ASSERT_NE(main_, 0u);
        ASSERT_TRUE(WaitForCaptureKey(main_, VK_SNAPSHOT, 5s));
        win::BringWindowToTop(main_);
        ASSERT_TRUE(WaitUntilActive(main_, 5s));
        // The first focus is the status line; the file list comes next.
        TypeChord({"Tab"});
    }
    void TearDown() override {
        if (!daxo_) return;
        win::PostMessage(main_, WM_REMOTECOMMAND, 0, 0);
        EXPECT_EQ(daxo_->WaitExit(10s), 0);
    }
    // Selects the file from the keyboard, the list having the focus; its preview shows.
    void Select(const std::string& name) {
        std::vector<std::string> listed = Listed(Store());
        auto at = std::find(listed.begin(), listed.end(), name);
        ASSERT_NE(at, listed.end());
        TypeChord({"Home"});
        for (auto i = listed.begin(); i != at; ++i)
            TypeChord({"Down"});
    }
    ::testing::AssertionResult Previewed(uint32_t rgb) {
        long shown = 0;
        // The 40 x 30 picture fits the preview at its own size.
        if (WaitUntil([&] { return (shown = PixelsOf(GrabScreen(FrameOf(main_)), rgb)) >= 1200; },
                      5s))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << std::hex << rgb << " shows in " << std::dec << shown << " pixels";
    }
    // The button's mnemonic opens its question; the keys answer it.
    void Answer(const char* mnemonic, const std::vector<std::vector<std::string>>& keys) {
        TypeChord({"Alt_L", mnemonic});
        HWND box = WaitForOtherWindowOf(daxo_->Pid(), main_, 5s);
        ASSERT_NE(box, 0u) << "no question";
        ASSERT_TRUE(WaitUntilActive(box, 5s));
        for (const auto& chord : keys)
            TypeChord(chord);
        ASSERT_TRUE(
            WaitUntil([&] { return !win::IsWindow(box) || !win::IsWindowVisible(box); }, 5s));
    }

    TempDir dir_;
    std::unique_ptr<Program> daxo_;
    HWND main_ = 0;
};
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

TEST_F(DaxoNames, NamesAreTheFileSystemsBytesThroughSelectPreviewRenameAndDelete) {
    fs::create_directory(Store());
    // UTF-8 names, one of them made of the bytes that Windows-1252 leaves undefined, and a
    // name that is no UTF-8 at all.
    const std::string cafe = "caf\xC3\xA9.bmp"; // café.bmp
    const std::string snapshot = "\xD1\x81\xD0\xBD\xD0\xB8\xD0\xBC\xD0\xBE\xD0\xBA.bmp"; // снимок
    const std::string raw = "\x81\x8D\x8F\x90\x9D.bmp";
    // What the code page's conversion makes of the last two: other files, left alone.
    const std::string snapshotDecoy = "\xD1?\xD0\xBD\xD0\xB8\xD0\xBC\xD0\xBE\xD0\xBA.bmp";
    const std::string rawDecoy = "?????.bmp";
    const uint32_t red = 0xE01010, green = 0x10C020, blue = 0x1030E0, yellow = 0xE0E010;
    WriteFileBytes(Store() + "/" + cafe, SolidBmp(40, 30, red));
    WriteFileBytes(Store() + "/" + snapshot, SolidBmp(40, 30, green));
    WriteFileBytes(Store() + "/" + raw, SolidBmp(40, 30, blue));
    WriteFileBytes(Store() + "/" + snapshotDecoy, SolidBmp(40, 30, yellow));
    WriteFileBytes(Store() + "/" + rawDecoy, SolidBmp(40, 30, yellow));
    const auto greenBytes = ReadFileBytes(Store() + "/" + snapshot);
    ASSERT_NO_FATAL_FAILURE(Start());

    for (auto [name, colour] : {std::pair{cafe, red}, {snapshot, green}, {raw, blue}}) {
        SCOPED_TRACE(name);
        ASSERT_NO_FATAL_FAILURE(Select(name));
        EXPECT_TRUE(Previewed(colour));
    }

    // Rename offers the name as it is; Home and an "x" in front give the same bytes after it.
    ASSERT_NO_FATAL_FAILURE(Select(snapshot));
    ASSERT_TRUE(Previewed(green));
    ASSERT_NO_FATAL_FAILURE(Answer("n", {{"Home"}, {"x"}, {"Return"}}));
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(Store() + "/x" + snapshot); }, 5s));
    EXPECT_EQ(ReadFileBytes(Store() + "/x" + snapshot), greenBytes);

    // Delete asks about the selected file and deletes that one.
    for (const std::string& name : {raw, cafe}) {
        SCOPED_TRACE(name);
        ASSERT_NO_FATAL_FAILURE(Select(name));
        ASSERT_TRUE(Previewed(name == raw ? blue : red));
        ASSERT_NO_FATAL_FAILURE(Answer("d", {{"Return"}}));
        EXPECT_TRUE(WaitUntil([&] { return !fs::exists(Store() + "/" + name); }, 5s));
    }
    std::vector<std::string> left = Listed(Store());
    std::sort(left.begin(), left.end());
    std::vector<std::string> expected = {rawDecoy, "x" + snapshot, snapshotDecoy};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(left, expected);
}

TEST_F(DaxoNames, DeleteAfterARenumberingDuringItsQuestionDeletesNothing) {
    fs::create_directory(Store());
    WriteFileBytes(Store() + "/00000001.bmp", SolidBmp(40, 30, 0xE01010));
    WriteFileBytes(Store() + "/00000002.bmp", SolidBmp(40, 30, 0x10C020));
    const auto first = ReadFileBytes(Store() + "/00000001.bmp");
    const auto second = ReadFileBytes(Store() + "/00000002.bmp");
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(Select("00000001.bmp"));
    ASSERT_TRUE(Previewed(0xE01010));
    TypeChord({"Alt_L", "d"});
    HWND box = WaitForOtherWindowOf(daxo_->Pid(), main_, 5s);
    ASSERT_NE(box, 0u);
    // Another program renumbers while the question is open: 00000001.bmp is now the second file.
    win::PostMessage(main_, WM_REMOTECOMMAND, rcResequence, 0);
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(Store() + "/00000000.bmp"); }, 5s));
    ASSERT_TRUE(WaitUntilActive(box, 5s));
    TypeChord({"Return"});
    ASSERT_TRUE(WaitUntil([&] { return !win::IsWindow(box) || !win::IsWindowVisible(box); }, 5s));
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(ReadFileBytes(Store() + "/00000000.bmp"), first);
    EXPECT_EQ(ReadFileBytes(Store() + "/00000001.bmp"), second);
}
