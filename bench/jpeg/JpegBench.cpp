// Our codec components against libjpeg-turbo called directly in the same process (the same
// pixels in, the same settings, a memory buffer out) and against its cjpeg and djpeg, whose times
// include starting the process and their file I/O. Screen-like pictures of 1920 x 1080 and
// 8000 x 8000 at quality 75. Last, the peak memory of decoding the large file, in a process of
// its own, ours against djpeg's (when time(1) is there to measure it): ours holds the whole
// decoded picture, four bytes a pixel (256 MB), as the program must to show it; djpeg writes
// each row group to its file as it comes and holds a few rows.
//
// Run by hand: build/bench-bin/jpeg_bench (--benchmark_filter=1920 for the small picture only;
// on a busy machine --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true, and
// the ratios are those of the medians).
#include <jpegcodec/gxljpeg.h>

#include <win/DeviceCaps.h>

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

extern char** environ;

namespace {

std::string workDir;

vcl::TBitmap Desktop(int width, int height) {
    vcl::TBitmap bmp(width, height, 24);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = bmp.ScanLine(y);
        for (int x = 0; x < width; ++x) {
            uint8_t r = 236, g = 236, b = 236; // window background
            if (y % 1080 < 30)
                r = 30, g = static_cast<uint8_t>(60 + x % 1920 * 100 / 1920), b = 170; // title bar
            else if (y % 1080 > 1040)
                r = g = b = 48; // task bar
            else if (x % 1920 < 300)
                r = 250, g = 250, b = 252; // side list
            if (y % 1080 > 40 && (y / 4) % 5 == 1 && (x / 6) % 9 != 0 && x % 400 < 330)
                r = g = b = 20; // lines of text
            if (x % 1920 > 1200 && x % 1920 < 1800 && y % 1080 > 200 && y % 1080 < 700) {
                r = static_cast<uint8_t>((x * 7 + y * 3) & 0xFF); // a photo in a viewer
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

// The program's peak resident memory in kilobytes, as time(1) reports it: a process started
// from this large one would count this one's pages until it replaces its image.
long PeakMemory(std::vector<std::string> argv) {
    const std::string report = workDir + "/peak.txt";
    argv.insert(argv.begin(), {TIME_PATH, "-f", "%M", "-o", report});
    Spawn(argv);
    std::ifstream in(report);
    long kilobytes = 0;
    in >> kilobytes;
    std::remove(report.c_str());
    return kilobytes;
}

// One picture, as a bitmap, a PPM file for cjpeg and a JPEG file (cjpeg's) for the decoders.
struct Picture {
    std::string name;
    vcl::TBitmap bitmap;
    std::vector<uint8_t> jpeg;
    std::string ppm, jpg;
    Picture(const std::string& label, int width, int height)
        : name(label), bitmap(Desktop(width, height)) {
        ppm = workDir + "/" + name + ".ppm";
        jpg = workDir + "/" + name + ".jpg";
        std::ofstream out(ppm, std::ios::binary);
        out << "P6\n" << width << " " << height << "\n255\n";
        std::vector<char> rgb(static_cast<size_t>(width) * 3);
        for (int y = 0; y < height; ++y) {
            const uint8_t* p = bitmap.ScanLine(y);
            for (int x = 0; x < width; ++x)
                rgb[3 * x] = static_cast<char>(p[4 * x + 2]),
                        rgb[3 * x + 1] = static_cast<char>(p[4 * x + 1]),
                        rgb[3 * x + 2] = static_cast<char>(p[4 * x]);
            out.write(rgb.data(), static_cast<std::streamsize>(rgb.size()));
        }
        out.close();
        Spawn({CJPEG_PATH, "-quality", "75", "-outfile", jpg, ppm});
        std::ifstream in(jpg, std::ios::binary);
        jpeg.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};

std::map<int, std::unique_ptr<Picture>> made; // made when a benchmark first asks

Picture& Pictures(int which) {
    auto& p = made[which];
    if (!p)
        p = which == 0 ? std::make_unique<Picture>("1920x1080", 1920, 1080)
                       : std::make_unique<Picture>("8000x8000", 8000, 8000);
    return *p;
}

void OurCompress(benchmark::State& state, int which) {
    const Picture& picture = Pictures(which);
    TJPEGStreamCompressor compressor(nullptr);
    compressor.SetQuality(75);
    size_t bytes = 0;
    for (auto _ : state) {
        vcl::TMemoryStream out;
        compressor.CompressBitmapToStream(picture.bitmap, out);
        bytes = out.Data().size();
    }
    state.counters["jpeg_bytes"] = static_cast<double>(bytes);
}

// The library's own memory destination and the bitmap's rows handed over as they lie.
void DirectCompress(benchmark::State& state, int which) {
    const Picture& picture = Pictures(which);
    const vcl::TBitmap& bmp = picture.bitmap;
    std::vector<JSAMPROW> rows(static_cast<size_t>(bmp.Height()));
    for (int y = 0; y < bmp.Height(); ++y)
        rows[static_cast<size_t>(y)] = const_cast<JSAMPROW>(bmp.ScanLine(y));
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_CreateCompress(&c, JPEG_LIB_VERSION, sizeof c);
    size_t bytes = 0;
    for (auto _ : state) {
        unsigned char* data = nullptr;
        unsigned long size = 0;
        jpeg_mem_dest(&c, &data, &size);
        c.image_width = static_cast<JDIMENSION>(bmp.Width());
        c.image_height = static_cast<JDIMENSION>(bmp.Height());
        c.input_components = 4;
        c.in_color_space = JCS_EXT_BGRX;
        jpeg_set_defaults(&c);
        jpeg_set_quality(&c, 75, TRUE);
        jpeg_start_compress(&c, TRUE);
        while (c.next_scanline < c.image_height)
            jpeg_write_scanlines(&c, &rows[c.next_scanline], c.image_height - c.next_scanline);
        jpeg_finish_compress(&c);
        bytes = size;
        std::free(data);
    }
    jpeg_destroy_compress(&c);
    state.counters["jpeg_bytes"] = static_cast<double>(bytes);
}

void Cjpeg(benchmark::State& state, int which) {
    const Picture& picture = Pictures(which);
    for (auto _ : state)
        Spawn({CJPEG_PATH, "-quality", "75", "-outfile", workDir + "/cjpeg.jpg", picture.ppm});
}

void OurDecompress(benchmark::State& state, int which) {
    const Picture& picture = Pictures(which);
    TJPEGStreamDecompressor decompressor(nullptr);
    // Made once, as the direct row reads the file's bytes where they lie.
    vcl::TMemoryStream in(picture.jpeg);
    for (auto _ : state) {
        in.Seek(0, vcl::soFromBeginning);
        std::vector<vcl::TPaletteEntry> palette;
        vcl::TBitmap bitmap;
        decompressor.AttachStream(in);
        decompressor.DecompressToBitmap(palette, bitmap);
        decompressor.DetachStream();
        benchmark::DoNotOptimize(bitmap.ScanLine(0));
    }
}

// The file's bytes handed to the library as our stream decompressor hands them (and as the
// library's own stdio source does for djpeg): copied 4096 bytes a refill into a transfer buffer.
// The library decodes the compressed data on a faster path only while the buffer holds 512 bytes
// for each block of a coding unit (3 KB for these pictures), so its memory source, the whole file
// as one buffer, would time another decoding than the one the codec's 4096 bytes allow.
struct BufferedSource {
    jpeg_source_mgr manager{};
    const std::vector<uint8_t>* data = nullptr;
    size_t position = 0;
    JOCTET buffer[4096];

    static BufferedSource& Of(j_decompress_ptr d) {
        return *reinterpret_cast<BufferedSource*>(d->src);
    }
    static void InitSource(j_decompress_ptr) {}
    static boolean FillInputBuffer(j_decompress_ptr d) {
        static const JOCTET endOfImage[2] = {0xFF, JPEG_EOI};
        BufferedSource& s = Of(d);
        const size_t n = std::min(sizeof s.buffer, s.data->size() - s.position);
        std::memcpy(s.buffer, s.data->data() + s.position, n);
        s.position += n;
        s.manager.next_input_byte = n ? s.buffer : endOfImage;
        s.manager.bytes_in_buffer = n ? n : sizeof endOfImage;
        return TRUE;
    }
    static void SkipInputData(j_decompress_ptr d, long count) {
        BufferedSource& s = Of(d);
        if (count <= 0) return;
        const size_t n = static_cast<size_t>(count);
        if (n <= s.manager.bytes_in_buffer) {
            s.manager.next_input_byte += n;
            s.manager.bytes_in_buffer -= n;
        } else {
            s.position = std::min(s.data->size(), s.position + n - s.manager.bytes_in_buffer);
            s.manager.bytes_in_buffer = 0;
        }
    }
    static void TermSource(j_decompress_ptr) {}

    explicit BufferedSource(const std::vector<uint8_t>& bytes) : data(&bytes) {
        manager.init_source = InitSource;
        manager.fill_input_buffer = FillInputBuffer;
        manager.skip_input_data = SkipInputData;
        manager.resync_to_restart = jpeg_resync_to_restart;
        manager.term_source = TermSource;
    }
    void Rewind() {
        position = 0;
        manager.next_input_byte = nullptr;
        manager.bytes_in_buffer = 0;
    }
};

// Libjpeg-turbo called directly, through the source above, decoding into a block of four bytes a
// pixel as our bitmap holds them.
void DirectDecompress(benchmark::State& state, int which) {
    const Picture& picture = Pictures(which);
    jpeg_decompress_struct d{};
    jpeg_error_mgr err{};
    d.err = jpeg_std_error(&err);
    jpeg_CreateDecompress(&d, JPEG_LIB_VERSION, sizeof d);
    BufferedSource source(picture.jpeg);
    d.src = &source.manager;
    for (auto _ : state) {
        source.Rewind();
        jpeg_read_header(&d, TRUE);
        d.out_color_space = JCS_EXT_BGRX;
        jpeg_start_decompress(&d);
        const size_t stride = static_cast<size_t>(d.output_width) * 4;
        std::unique_ptr<uint8_t[]> pixels(new uint8_t[stride * d.output_height]);
        std::vector<JSAMPROW> rows(d.output_height);
        for (size_t y = 0; y < rows.size(); ++y)
            rows[y] = pixels.get() + y * stride;
        while (d.output_scanline < d.output_height)
            jpeg_read_scanlines(&d, &rows[d.output_scanline], d.output_height - d.output_scanline);
        jpeg_finish_decompress(&d);
        benchmark::DoNotOptimize(pixels.get());
    }
    jpeg_destroy_decompress(&d);
}

void Djpeg(benchmark::State& state, int which) {
    const Picture& picture = Pictures(which);
    for (auto _ : state)
        Spawn({DJPEG_PATH, "-ppm", "-outfile", workDir + "/djpeg.ppm", picture.jpg});
}

#define ZELVANE_JPEG_BENCH(name)                                                                   \
    BENCHMARK_CAPTURE(name, 1920x1080, 0)->Unit(benchmark::kMillisecond)->UseRealTime();           \
    BENCHMARK_CAPTURE(name, 8000x8000, 1)->Unit(benchmark::kMillisecond)->UseRealTime()
ZELVANE_JPEG_BENCH(OurCompress);
ZELVANE_JPEG_BENCH(DirectCompress);
ZELVANE_JPEG_BENCH(Cjpeg);
ZELVANE_JPEG_BENCH(OurDecompress);
ZELVANE_JPEG_BENCH(DirectDecompress);
ZELVANE_JPEG_BENCH(Djpeg);

// Keeps each benchmark's time per iteration for the ratios printed at the end: the median of the
// repetitions when there are several.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            const std::string& name = r.run_name.function_name;
            if (r.iterations > 0 &&
                (median || (r.run_type == Run::RT_Iteration && !medians.count(name))))
                seconds[name] = r.real_accumulated_time / static_cast<double>(r.iterations);
            if (median) medians.insert(name);
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> seconds;
    std::set<std::string> medians;
};

// The decoding of one file by our stream decompressor, as a process of its own (--decode FILE).
int DecodeOnly(const char* file) {
    vcl::TFileStream in(file, vcl::fmOpenRead);
    TJPEGStreamDecompressor decompressor(nullptr);
    std::vector<vcl::TPaletteEntry> palette;
    vcl::TBitmap bitmap;
    decompressor.AttachStream(in);
    decompressor.DecompressToBitmap(palette, bitmap);
    decompressor.DetachStream();
    return bitmap.Width() > 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    SetJPEGLibraryFileForTesting(GXJPEG_PATH);
    win::DisplayCaps trueColour;
    win::SetDisplayCapsOverride(&trueColour); // decode to 24 bits without asking a display
    if (argc == 3 && std::strcmp(argv[1], "--decode") == 0) return DecodeOnly(argv[2]);

    char dir[] = "/tmp/jpegbench.XXXXXX";
    workDir = mkdtemp(dir);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* size : {"1920x1080", "8000x8000"})
        for (const auto& [ours, peers] :
             std::vector<std::pair<std::string, std::vector<std::string>>>{
                 {"OurCompress", {"DirectCompress", "Cjpeg"}},
                 {"OurDecompress", {"DirectDecompress", "Djpeg"}}})
            for (const std::string& peer : peers) {
                const std::string a = ours + "/" + size, b = peer + "/" + size;
                if (reporter.seconds.count(a) && reporter.seconds.count(b))
                    std::printf("%s / %s = %.3f\n", a.c_str(), b.c_str(),
                                reporter.seconds[a] / reporter.seconds[b]);
            }

    if (reporter.seconds.count("OurDecompress/8000x8000") && *TIME_PATH) {
        const Picture& large = Pictures(1);
        const std::string self = std::filesystem::read_symlink("/proc/self/exe");
        long ours = PeakMemory({self, "--decode", large.jpg});
        long djpeg =
            PeakMemory({DJPEG_PATH, "-ppm", "-outfile", workDir + "/djpeg.ppm", large.jpg});
        std::printf("peak memory, 8000x8000 decode: ours %ld MB (the whole picture, as shown), "
                    "djpeg %ld MB (rows streamed to its file)\n",
                    ours / 1024, djpeg / 1024);
    }
    benchmark::Shutdown();
    for (const auto& [which, p] : made) {
        std::remove(p->ppm.c_str());
        std::remove(p->jpg.c_str());
    }
    for (const char* name : {"/cjpeg.jpg", "/djpeg.ppm"})
        std::remove((workDir + name).c_str());
    rmdir(workDir.c_str());
}
