// A grab of the whole screen into a bitmap, and the same work by xwd and ImageMagick's import
// writing to /dev/null (each tool is skipped when it is not installed).
#include <capture/WinImage.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

void GrabToBitmap(benchmark::State& state) {
    for (auto _ : state) {
        auto bitmap = GrabScreenBitmap(false, false, 0);
        if (!bitmap) {
            state.SkipWithError("no grab");
            return;
        }
        benchmark::DoNotOptimize(bitmap->ScanLine(0));
    }
    state.SetBytesProcessed(state.iterations() * 1280 * 1024 * 4);
}

void Tool(benchmark::State& state, const std::string& program, const std::string& command) {
    if (std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) != 0) {
        state.SkipWithError((program + " is not installed").c_str());
        return;
    }
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError((program + " failed").c_str());
            return;
        }
    }
}

void Xwd(benchmark::State& state) {
    Tool(state, "xwd", "xwd -root -silent > /dev/null");
}
void Import(benchmark::State& state) {
    Tool(state, "import", "import -window root bmp:- > /dev/null");
}

} // namespace

BENCHMARK(GrabToBitmap)->Unit(benchmark::kMillisecond);
BENCHMARK(Xwd)->Unit(benchmark::kMillisecond);
BENCHMARK(Import)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
