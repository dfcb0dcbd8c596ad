// Printing from the running daxo.exe as a user does it: Printer Setup (F2) chooses where the
// jobs go, print-all and abort arrive as remote commands. Without a printer every job is a
// numbered PDF file of the home directory; with the test's own print system every job reaches
// its queue under the file's name, and each holds the stored picture's own pixels.
#include <gtest/gtest.h>

#include <tests/support/PdfPages.h>
#include "PrintServer.h"
#include <tests/support/TestSupport.h>

#include <capture/Messages.h>
#include <win/Messages.h>
#include <win/WindowServices.h>

#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>

using namespace testing_support;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {
constexpr int Pictures = 3;

std::string Name(int n) {
    return "0000000" + std::to_string(n) + ".bmp";
}

// Pure colours beside one another; each picture its own.
QImage Picture(int n) {
    QImage image(120, 90, QImage::Format_RGB32);
    const int levels[] = {0, 255, 128, 64};
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(levels[(x + n) % 4], levels[(x / 4 + y) % 4], levels[y % 4]));
    return image;
}

class DaxoPrinting : public ::testing::Test {
  protected:
    void TearDown() override {
        if (daxo_) Close();
    }

    // daxo.exe with the pictures in its store, a home directory of its own and the print
    // system at the given socket.
    void Start(const std::string& printSystem) {
        fs::create_directory(dir_ / "scrn-pix");
        fs::create_directory(Home());
        for (int n = 0; n < Pictures; ++n)
            ASSERT_TRUE(
                Picture(n).save(QString::fromStdString(dir_ / ("scrn-pix/" + Name(n))), "BMP"));
        const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
        setenv("HOME", Home().c_str(), 1);
        setenv("CUPS_SERVER", printSystem.c_str(), 1);
        unsetenv("ZELVANE_PRINT_DIR");
        daxo_ = std::make_unique<Program>(BinDir() + "/daxo.exe", std::vector<std::string>{},
                                          dir_.Path());
        setenv("HOME", home.c_str(), 1);
        unsetenv("CUPS_SERVER");
        main_ = WaitForWindowOf(daxo_->Pid(), 15s);
        ASSERT_NE(main_, 0u) << "no main window";
        ASSERT_TRUE(WaitForCaptureKey(main_, VK_SNAPSHOT, 5s));
    }
    void Close() {
        Command(rcClose);
        EXPECT_EQ(daxo_->WaitExit(10s), 0);
        daxo_.reset();
    }
    std::string Home() const { return dir_ / "home"; }

    // F2 on the main window, the keys in the set-up dialog, then Return for its OK.
    void PrinterSetup(const std::vector<std::string>& keys) {
        win::BringWindowToTop(main_);
        ASSERT_TRUE(WaitUntilActive(main_, 5s));
        TypeChord({"F2"});
        HWND setup = 0;
        ASSERT_TRUE(WaitUntil(
            [&] {
                for (HWND w : VisibleWindowsOf(daxo_->Pid()))
                    if (win::GetWindowText(w).starts_with("Print Setup")) setup = w;
                return setup != 0;
            },
            5s))
            << "no Print Setup window";
        ASSERT_TRUE(WaitUntilActive(setup, 5s));
        for (const std::string& key : keys)
            TypeChord({key});
        TypeChord({"Return"});
        ASSERT_TRUE(
            WaitUntil([&] { return !win::IsWindow(setup) || !win::IsWindowVisible(setup); }, 5s));
    }

    void Command(int32_t code) { win::PostMessage(main_, WM_REMOTECOMMAND, code, 0); }
    // Every command sent before has been handled once the report of the store is written (a
    // print job handles those that arrive while it prints).
    void WaitForCommands() {
        fs::remove(dir_ / "IMGLIST.TXT");
        Command(rcListImages);
        ASSERT_TRUE(WaitUntil([&] { return fs::exists(dir_ / "IMGLIST.TXT"); }, 30s));
    }

    // The files of the home directory, by name.
    std::vector<std::string> HomeFiles() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(Home()))
            if (entry.is_regular_file()) names.insert(entry.path().filename().string());
        return {names.begin(), names.end()};
    }
    // Once the files are there and no job is being written.
    bool WaitForPrintFiles(size_t count) {
        return WaitUntil(
            [&] {
                const std::vector<std::string> files = HomeFiles();
                return files.size() == count &&
                       std::all_of(files.begin(), files.end(),
                                   [](const std::string& f) { return f.starts_with("print-"); });
            },
            30s);
    }

    // The job's document holds the picture's pixels, compressed without loss.
    static void ExpectPicture(const std::string& document, int n) {
        const std::vector<TPdfImage> bands = ReadPdfImages(document);
        ASSERT_FALSE(bands.empty()) << document;
        for (const TPdfImage& band : bands)
            EXPECT_EQ(band.encoding, "image") << document;
        EXPECT_EQ(DifferingPixels(StackedImages(bands), Picture(n)), 0) << document;
    }

    TempDir dir_;
    std::unique_ptr<Program> daxo_;
    HWND main_ = 0;
};
} // namespace

TEST_F(DaxoPrinting, AfterPrinterSetupEveryJobIsANumberedFileOfItsOwn) {
    ASSERT_NO_FATAL_FAILURE(Start(dir_ / "no-print-system.sock"));
    ASSERT_NO_FATAL_FAILURE(PrinterSetup({})); // the PDF files, the only choice: OK
    Command(rcPrintAll);
    ASSERT_TRUE(WaitForPrintFiles(Pictures)) << ::testing::PrintToString(HomeFiles());
    ASSERT_NO_FATAL_FAILURE(PrinterSetup({}));
    Command(rcPrintAll);
    ASSERT_TRUE(WaitForPrintFiles(2 * Pictures)) << ::testing::PrintToString(HomeFiles());

    const std::vector<std::string> files = HomeFiles();
    ASSERT_EQ(files,
              (std::vector<std::string>{"print-0001.pdf", "print-0002.pdf", "print-0003.pdf",
                                        "print-0004.pdf", "print-0005.pdf", "print-0006.pdf"}));
    for (size_t i = 0; i < files.size(); ++i) {
        const int n = static_cast<int>(i) % Pictures;
        EXPECT_EQ(ReadPdfInfo(Home() + "/" + files[i]).title, "DAXO: " + Name(n));
        ExpectPicture(Home() + "/" + files[i], n);
    }
}

TEST_F(DaxoPrinting, TheQueueChosenInPrinterSetupTakesOneJobPerPicture) {
    TPrintServer server;
    if (!server.Failure().empty()) GTEST_SKIP() << server.Failure();
    ASSERT_NO_FATAL_FAILURE(Start(server.Socket()));
    // The queue stands above the PDF files, which are chosen while there is no default queue.
    ASSERT_NO_FATAL_FAILURE(PrinterSetup({"Up"}));
    Command(rcPrintAll);
    ASSERT_TRUE(WaitUntil([&] { return server.Jobs().size() == Pictures; }, 20s))
        << server.Jobs().size() << " jobs";
    const std::vector<TPrintServer::TJob> jobs = server.Jobs();
    for (int n = 0; n < Pictures; ++n) {
        EXPECT_EQ(jobs[n].title, "DAXO: " + Name(n));
        ExpectPicture(jobs[n].document, n);
        // No paper was chosen: the queue's own.
        const TPdfJob document = ReadPdfInfo(jobs[n].document);
        EXPECT_NEAR(document.widthPts, 612, 0.5);
        EXPECT_NEAR(document.heightPts, 792, 0.5);
    }

    // An abort during the first job drops it and starts no other.
    Command(rcPrintAll);
    Command(rcAbortPrinting);
    ASSERT_NO_FATAL_FAILURE(WaitForCommands());
    EXPECT_EQ(server.Jobs().size(), static_cast<size_t>(Pictures));
    EXPECT_TRUE(HomeFiles().empty());
}
