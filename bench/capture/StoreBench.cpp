// The main window's own share of a capture and of Refresh, in an empty image store and in one of
// 10,000 stored files (hard links to one small BMP file): the median time of each, and the
// ratio of the full store's to the empty one's. Besides, the list's reading of the store in full,
// as when it comes to the store, or after each change where it cannot watch the directory.
#include <tests/support/TestSupport.h>

#include <capture/Config.h>
#include <capture/Main.h>
#include <capture/Startup.h>
#include <jpegcodec/JPEGLibraryBinding.h>
#include <vcl/Forms.h>
#include <vcl/Graphics.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <unistd.h>
#include <vector>

using namespace testing_support;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {
constexpr int Runs = 20, StoredFiles = 10000;

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

template <typename F> double Time(F&& work) {
    std::vector<double> times;
    for (int i = 0; i < Runs + 2; ++i) {
        auto start = Clock::now();
        work();
        std::chrono::duration<double, std::milli> took = Clock::now() - start;
        if (i >= 2) times.push_back(took.count());
    }
    return Median(times);
}

struct Figures {
    double capture, refresh, fullRead;
};

Figures Measure(TMainForm& form) {
    const std::string capture = form.ImageStore.PathOf("00000000.bmp");
    double captureTime = Time([&] {
        Settings.CaptureCounter = -1;
        form.image2->Picture().SetGraphic(std::make_unique<vcl::TBitmap>(1280, 1024, 24));
        form.image2Capture(form.image2);
        vcl::Application->ProcessMessages();
        ::unlink(capture.c_str());
    });
    double refreshTime = Time([&] {
        form.RefreshItemClick(&form);
        vcl::Application->ProcessMessages();
    });
    double fullReadTime = Time([&] {
        form.FileListBox1->SetDirectory(form.FileListBox1->Directory());
        vcl::Application->ProcessMessages();
    });
    return {captureTime, refreshTime, fullReadTime};
}
} // namespace

int main(int argc, char** argv) {
    vcl::TApplication application(argc, argv);
    TempDir dir;
    SetJPEGLibraryFileForTesting(BinDir() + "/gxjpeg.dll");
    RegisterJPEGFormat();
    ProgramDir = dir.Path() + "/";
    ConfigurationFile = ProgramDir + "daxocnfg.dat";
    const std::string imageDir = ImageDirOf(ProgramDir);
    EnterImageStore(imageDir);
    auto* form = new TMainForm(vcl::Application);
    vcl::Application->SetMainForm(form);
    form->show();
    vcl::Application->ProcessMessages();

    Figures empty = Measure(*form);
    const std::string original = ProgramDir + "stored.bmp";
    vcl::TBitmap(8, 8, 24).SaveToFile(original);
    for (int i = 0; i < StoredFiles; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/%08d.bmp", 10000000 + i);
        fs::create_hard_link(original, imageDir + name);
    }
    Figures full = Measure(*form);

    std::printf("%-34s %8.2f ms\n", "capture, empty store", empty.capture);
    std::printf("%-34s %8.2f ms   %.2fx\n", "capture, 10,000 files", full.capture,
                full.capture / empty.capture);
    std::printf("%-34s %8.2f ms\n", "refresh, empty store", empty.refresh);
    std::printf("%-34s %8.2f ms\n", "refresh, 10,000 files", full.refresh);
    std::printf("%-34s %8.2f ms\n", "read in full, empty store", empty.fullRead);
    std::printf("%-34s %8.2f ms\n", "read in full, 10,000 files", full.fullRead);
    vcl::Application->SetMainForm(nullptr);
    delete form;
    return 0;
}
