// The metafile player on files that ask for much: each file is loaded (the program's check that
// it can be drawn) and drawn at the viewer's preview size, as the image viewer does with it. The
// counters give the memory the picture holds afterwards and the result (1 loaded, 0 refused).
#include <tests/support/WmfWriter.h>

#include <vcl/Classes.h>
#include <vcl/Metafile.h>
#include <vcl/SysUtils.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <functional>

using testing_support::WmfWriter;

namespace {

constexpr int Side = 32767; // the largest frame a 16-bit extent gives
constexpr int ELLIPSE = 0x0418, SETBKMODE = 0x0102, CREATEBRUSHINDIRECT = 0x02FC;

size_t HeldBytes() {
    struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

void Play(benchmark::State& state, const std::function<WmfWriter()>& make) {
    const std::vector<uint8_t> bytes = make().bytes_;
    double held = 0, loaded = 0;
    for (auto _ : state) {
        vcl::TMemoryStream stream(bytes);
        const size_t before = HeldBytes();
        vcl::TMetafile metafile;
        try {
            metafile.LoadFromStream(stream);
            QImage preview(145, 121, QImage::Format_RGB32);
            QPainter painter(&preview);
            metafile.Draw(painter, preview.rect());
            loaded = 1;
        } catch (const vcl::EInvalidGraphic&) {
            loaded = 0;
        }
        held = static_cast<double>(HeldBytes() - before);
        benchmark::DoNotOptimize(metafile.Width());
    }
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
    state.counters["held_MB"] = held / (1024.0 * 1024.0);
    state.counters["loaded"] = loaded;
}

} // namespace

// A 34-byte file: the window extent alone.
BENCHMARK_CAPTURE(Play, huge_frame, [] { return WmfWriter::Repeated(Side, 0, {}, 0); })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
// Full-frame filled ellipses.
BENCHMARK_CAPTURE(Play, ellipses_3000,
                  [] {
                      return WmfWriter::Repeated(Side, ELLIPSE, {Side, Side, 0, 0}, 3000);
                  })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(Play, ellipses_100000,
                  [] {
                      return WmfWriter::Repeated(Side, ELLIPSE, {Side, Side, 0, 0}, 100000);
                  })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
// Records that draw nothing, one more than a file may hold.
BENCHMARK_CAPTURE(Play, records_1000001,
                  [] { return WmfWriter::Repeated(100, SETBKMODE, {1}, 1000001); })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
// Brushes created and never deleted: the object table fills up.
BENCHMARK_CAPTURE(Play, brushes_200000,
                  [] {
                      return WmfWriter::Repeated(100, CREATEBRUSHINDIRECT, {0, 255, 0, 0}, 200000);
                  })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
