// Our codec components against libjpeg-turbo's cjpeg and djpeg on one 1920 x 1080 screen-like
// picture at quality 75. The tools' times include starting the process and their file I/O.
#include "jpegcodec/gxljpeg.h"

#include "win/DeviceCaps.h"

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace {

const int Width = 1920, Height = 1080;
std::string workDir;

vcl::TBitmap Desktop() {
    vcl::TBitmap bmp(Width, Height, 24);
    for (int y = 0; y < Height; ++y) {
        uint8_t* row = bmp.ScanLine(y);
        for (int x = 0; x < Width; ++x) {
            uint8_t r = 236, g = 236, b = 236; // window background
            if (y < 30)
                r = 30, g = static_cast<uint8_t>(60 + x * 100 / Width), b = 170; // title bar
            else if (y > Height - 40)
                r = g = b = 48; // task bar
            else if (x < 300)
                r = 250, g = 250, b = 252; // side list
            if (y > 40 && y < Height - 40 && (y / 4) % 5 == 1 && (x / 6) % 9 != 0 && x % 400 < 330)
                r = g = b = 20;                               // lines of text
            if (x > 1200 && x < 1800 && y > 200 && y < 700) { // a photo in a viewer
                r = static_cast<uint8_t>((x * 7 + y * 3) & 0xFF);
                g = static_cast<uint8_t>((x ^ y) & 0xFF);
                b = static_cast<uint8_t>((y * 5) & 0xFF);
            }
            row[4 * x] = b, row[4 * x + 1] = g, row[4 * x + 2] = r;
        }
    }
    return bmp;
}

void Spawn(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid;
    int status = 0;
    if (posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0 ||
        waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed\n", args[0]);
        std::exit(1);
    }
}

struct Fixture {
    vcl::TBitmap bitmap = Desktop();
    std::vector<uint8_t> jpeg;
    std::string ppm, jpg;
    Fixture() {
        char dir[] = "/tmp/jpegbench.XXXXXX";
        workDir = mkdtemp(dir);
        ppm = workDir + "/desktop.ppm";
        jpg = workDir + "/desktop.jpg";
        std::ofstream out(ppm, std::ios::binary);
        out << "P6\n" << Width << " " << Height << "\n255\n";
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x) {
                const uint8_t* p = bitmap.ScanLine(y) + 4 * x;
                const char rgb[3] = {static_cast<char>(p[2]), static_cast<char>(p[1]),
                                     static_cast<char>(p[0])};
                out.write(rgb, 3);
            }
        out.close();
        Spawn({CJPEG_PATH, "-quality", "75", "-outfile", jpg, ppm});
        std::ifstream in(jpg, std::ios::binary);
        jpeg.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};
Fixture& Data() {
    static Fixture f;
    return f;
}

void OurCompress(benchmark::State& state) {
    TJPEGStreamCompressor compressor(nullptr);
    compressor.SetQuality(75);
    size_t bytes = 0;
    for (auto _ : state) {
        vcl::TMemoryStream out;
        out.Data().reserve(1 << 20);
        compressor.CompressBitmapToStream(Data().bitmap, out);
        bytes = out.Data().size();
    }
    state.counters["jpeg_bytes"] = static_cast<double>(bytes);
}

void OurDecompress(benchmark::State& state) {
    TJPEGStreamDecompressor decompressor(nullptr);
    for (auto _ : state) {
        vcl::TMemoryStream in(Data().jpeg);
        std::vector<vcl::TPaletteEntry> palette;
        vcl::TBitmap bitmap;
        decompressor.AttachStream(in);
        decompressor.DecompressToBitmap(palette, bitmap);
        decompressor.DetachStream();
        benchmark::DoNotOptimize(bitmap.ScanLine(0));
    }
}

void Cjpeg(benchmark::State& state) {
    for (auto _ : state)
        Spawn({CJPEG_PATH, "-quality", "75", "-outfile", workDir + "/cjpeg.jpg", Data().ppm});
}

void Djpeg(benchmark::State& state) {
    for (auto _ : state)
        Spawn({DJPEG_PATH, "-ppm", "-outfile", workDir + "/djpeg.ppm", Data().jpg});
}

BENCHMARK(OurCompress)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Cjpeg)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(OurDecompress)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Djpeg)->Unit(benchmark::kMillisecond)->UseRealTime();

// Keeps each benchmark's time per iteration for the ratios printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.iterations > 0)
                seconds[r.run_name.function_name] = r.real_accumulated_time / r.iterations;
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> seconds;
};

} // namespace

int main(int argc, char** argv) {
    SetJPEGLibraryFileForTesting(GXJPEG_PATH);
    win::DisplayCaps trueColour;
    win::SetDisplayCapsOverride(&trueColour); // decode to 24 bits without asking a display
    benchmark::Initialize(&argc, argv);
    Data();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto ratio = [&](const char* ours, const char* tool) {
        if (reporter.seconds.count(ours) && reporter.seconds.count(tool))
            std::printf("%s / %s = %.2f\n", ours, tool,
                        reporter.seconds[ours] / reporter.seconds[tool]);
    };
    ratio("OurCompress", "Cjpeg");
    ratio("OurDecompress", "Djpeg");
    benchmark::Shutdown();
    for (const char* name : {"/desktop.ppm", "/desktop.jpg", "/cjpeg.jpg", "/djpeg.ppm"})
        std::remove((workDir + name).c_str());
    rmdir(workDir.c_str());
}
