// The compressor and the base rules, checked against libjpeg-turbo's own tools.
#include "CodecSupport.h"

#include <jpegcodec/gxljpeg.h>

#include <vcl/Dialogs.h>

#include <gtest/gtest.h>

#include <memory>

using namespace testing_support;
using namespace testing_support::jpeg;

namespace {

struct UseLibrary : ::testing::Environment {
    void SetUp() override { UseBuiltLibrary(); }
};
// Registered while statics are initialised, so that SetUp runs before the first test constructs a
// codec; the library is bound once per process, and the path has to be set by then. Googletest
// owns and deletes the environment.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new UseLibrary);

// The segments of a datastream up to the first scan, as marker codes, and their data.
struct Segment {
    int marker;
    std::vector<uint8_t> data;
};
// Walks the segments by their length fields and does not look into coded image data. Data that
// does not begin with the start-of-image marker gives an empty list. The scan header is the last
// entry, so restart markers and later scans never show up here.
std::vector<Segment> Segments(const std::vector<uint8_t>& jpeg) {
    std::vector<Segment> result;
    if (jpeg.size() < 2 || jpeg[0] != 0xFF || jpeg[1] != 0xD8) return result;
    result.push_back({0xD8, {}});
    size_t pos = 2;
    while (pos + 4 <= jpeg.size() && jpeg[pos] == 0xFF) {
        int marker = jpeg[pos + 1];
        // The length counts its own two bytes but not the marker. The comment "note" is FF FE 00
        // 06 and four characters: the data runs from pos + 4 to pos + 8, and the next segment
        // starts at pos + 8.
        size_t length = static_cast<size_t>(jpeg[pos + 2]) << 8 | jpeg[pos + 3];
        result.push_back({marker,
                          {jpeg.begin() + static_cast<std::ptrdiff_t>(pos + 4),
                           jpeg.begin() + static_cast<std::ptrdiff_t>(pos + 2 + length)}});
        if (marker == 0xDA) break; // the scan's entropy-coded data follows
        pos += 2 + length;
    }
    return result;
}
std::vector<int> MarkerCodes(const std::vector<uint8_t>& jpeg) {
    std::vector<int> codes;
    for (const Segment& s : Segments(jpeg))
        codes.push_back(s.marker);
    return codes;
}

// Runs the stream path of the compressor into memory, so a test can look at the datastream without
// a file. Exceptions pass through to the caller.
std::vector<uint8_t> Compress(TJPEGStreamCompressor& c, const vcl::TBitmap& bmp) {
    vcl::TMemoryStream out;
    c.CompressBitmapToStream(bmp, out);
    return out.Data();
}

// A stream that records the size of every write.
class RecordingStream : public vcl::TMemoryStream {
  public:
    size_t Write(const void* buffer, size_t count) override {
        writes.push_back(count);
        // The size is recorded before the check, so failAfter = 1 lets the first write through and
        // makes the second return 0 with nothing stored. With failAfter at 0 no write fails.
        if (failAfter && writes.size() > failAfter) return 0;
        return vcl::TMemoryStream::Write(buffer, count);
    }
    std::vector<size_t> writes;
    size_t failAfter = 0;
};

// Each test gets a new compressor and an empty directory, so settings and handlers left by one
// test cannot reach another.
class Compressor : public ::testing::Test {
  protected:
    void SetUp() override {
        // A skip in SetUp keeps the test body from running, so the bodies can call both tools
        // without checking for them.
        if (Djpeg().empty() || Rdjpgcom().empty()) GTEST_SKIP() << "libjpeg-turbo-progs missing";
    }
    // With -pnm the tool writes P5 for a grayscale file and P6 for a colour one, so the channels
    // of the result also tell how the JPEG was coded. The two file names are reused, and each call
    // overwrites the last one's files.
    Pnm DecodeWithDjpeg(const std::vector<uint8_t>& jpeg) {
        WriteFileBytes(dir / "in.jpg", jpeg);
        RunTool({Djpeg(), "-pnm", "-outfile", dir / "out.pnm", dir / "in.jpg"});
        return ReadPnm(dir / "out.pnm");
    }
    TempDir dir;
    TJPEGFileCompressor compressor{nullptr};
};

// Blocks of flat colour so that the JPEG error stays small and a swapped channel shows.
vcl::TBitmap PaletteBlocks(int width, int height, int depth) {
    vcl::TBitmap bmp(width, height, depth);
    const std::vector<vcl::TPaletteEntry> colours = {
        {0, 0, 0},      {255, 255, 255}, {200, 30, 30},   {30, 160, 40},
        {40, 60, 210},  {230, 200, 40},  {120, 120, 120}, {20, 180, 190},
        {180, 40, 170}, {255, 128, 0},   {90, 50, 20},    {200, 200, 255},
        {10, 90, 10},   {250, 180, 190}, {60, 0, 100},    {140, 200, 90}};
    if (depth <= 8) bmp.SetPalette(colours);
    // A 1-bit bitmap can name just the first two entries, black and white; every other depth goes
    // through all sixteen colours.
    const int count = depth == 1 ? 2 : 16;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Each block is 16 pixels square. The step of 3 per block row makes blocks differ from
            // those above them as well as beside them. Pixel (20, 40) gives 1 + 3 * 2 = 7, the
            // cyan entry, or 7 % 2 = 1, white, at depth 1.
            int index = ((x / 16) + 3 * (y / 16)) % count;
            uint8_t* row = bmp.ScanLine(y);
            const vcl::TPaletteEntry& c = colours[static_cast<size_t>(index)];
            switch (depth) {
            case 1:
            case 4:
            case 8:
                // Indexes take a whole byte per pixel at depths 1 and 4 too; nothing is packed.
                row[x] = static_cast<uint8_t>(index);
                break;
            case 15: {
                // Five bits a channel with red on top: {200, 30, 30} becomes 25, 3, 3 and so
                // 0x6463, stored low byte first as 63 64.
                uint16_t v =
                    static_cast<uint16_t>((c.Red >> 3) << 10 | (c.Green >> 3) << 5 | c.Blue >> 3);
                row[2 * x] = v & 0xFF, row[2 * x + 1] = v >> 8;
                break;
            }
            case 16: {
                // Green has six bits here, which moves red up by one: {200, 30, 30} becomes 25, 7,
                // 3 and so 0xC8E3. Reading one of the two layouts as the other would shift the
                // colours far beyond the tolerance.
                uint16_t v =
                    static_cast<uint16_t>((c.Red >> 3) << 11 | (c.Green >> 2) << 5 | c.Blue >> 3);
                row[2 * x] = v & 0xFF, row[2 * x + 1] = v >> 8;
                break;
            }
            default:
                row[4 * x] = c.Blue, row[4 * x + 1] = c.Green, row[4 * x + 2] = c.Red;
            }
        }
    return bmp;
}

TEST_F(Compressor, EveryDepthDecodesWithDjpegToItsColours) {
    // A high quality keeps the coding loss small, so that a wrong channel order or bit layout
    // stands out against the limit of 6.
    compressor.SetQuality(95);
    for (int depth : {1, 4, 8, 15, 16, 24, 32}) {
        SCOPED_TRACE("depth " + std::to_string(depth));
        // An odd size: partial blocks at the right and bottom edges.
        vcl::TBitmap bmp = PaletteBlocks(83, 61, depth);
        Pnm decoded = DecodeWithDjpeg(Compress(compressor, bmp));
        ASSERT_EQ(decoded.channels, 3);
        // Chrominance is shared by 2 x 2 pixels, so block edges blur a little.
        EXPECT_LT(MeanDifference(bmp, decoded), 6.0);
    }
}

TEST_F(Compressor, CaptureSizedBitmapRoundTripsThroughDjpeg) {
    vcl::TBitmap bmp = ScreenLike(1280, 1024);
    compressor.CompressBitmapToFile(bmp, dir / "capture.jpg");
    RunTool({Djpeg(), "-pnm", "-outfile", dir / "capture.ppm", dir / "capture.jpg"});
    Pnm decoded = ReadPnm(dir / "capture.ppm");
    ASSERT_EQ(decoded.width, 1280);
    ASSERT_EQ(decoded.height, 1024);
    EXPECT_LT(MeanDifference(bmp, decoded), 6.0);
    // The figure stays at 100 after a finished compression and is not set back when the stream is
    // let go.
    EXPECT_EQ(compressor.PercentDone(), 100);
}

TEST_F(Compressor, CommentIsWhatRdjpgcomPrints) {
    compressor.SetComment("Zelvane capture \xE9t\xE9"); // Windows-1252 bytes, stored as they are
    WriteFileBytes(dir / "c.jpg", Compress(compressor, PaletteBlocks(16, 16, 24)));
    // With -raw the tool prints bytes above 127 unescaped. The newline at the end is the tool's
    // and not part of the stored comment.
    EXPECT_EQ(RunTool({Rdjpgcom(), "-raw", dir / "c.jpg"}), "Zelvane capture \xE9t\xE9\n");
}

TEST_F(Compressor, DatastreamOrder) {
    compressor.SetComment("note");
    // The handler runs after the codec has written its own JFIF header and comment and before the
    // tables, which is why its E3 segment stands between FE and DB in the expected list.
    compressor.OnWriteMarkers = [this](vcl::TObject*) {
        compressor.WriteMarker(JPEG_APP0 + 3, "extra");
    };
    compressor.SetWriteJFIFHeader(false); // every compression writes the JFIF header again
    std::vector<uint8_t> jpeg = Compress(compressor, PaletteBlocks(32, 32, 24));
    // Two quantization tables, one for luminance and one for chrominance, then the baseline frame,
    // then a DC and an AC Huffman table for each of the two, then the scan.
    EXPECT_EQ(MarkerCodes(jpeg), (std::vector<int>{0xD8, 0xE0, 0xFE, 0xE3, 0xDB, 0xDB, 0xC0, 0xC4,
                                                   0xC4, 0xC4, 0xC4, 0xDA}));
    EXPECT_EQ(jpeg[jpeg.size() - 2], 0xFF);
    EXPECT_EQ(jpeg.back(), 0xD9);
    std::vector<Segment> segments = Segments(jpeg);
    // The explicit length keeps the terminating zero, which belongs to the identifier; a plain
    // literal would end before it.
    EXPECT_EQ(std::string(segments[1].data.begin(), segments[1].data.begin() + 5),
              std::string("JFIF\0", 5));
    EXPECT_EQ(std::string(segments[2].data.begin(), segments[2].data.end()), "note");
    EXPECT_EQ(std::string(segments[3].data.begin(), segments[3].data.end()), "extra");
    // Three components, the luminance sampled 2 by 2 against the chrominance.
    const std::vector<uint8_t>& frame = segments[6].data;
    // The frame data holds the precision, two bytes each of height and width and the component
    // count at index 5. Three bytes per component follow: id, sampling factors, table. Index 7 is
    // therefore the sampling of the first component and index 10 that of the second.
    ASSERT_EQ(frame[5], 3);
    EXPECT_EQ(frame[7], 0x22);
    EXPECT_EQ(frame[10], 0x11);
}

TEST_F(Compressor, SettingsShapeTheFile) {
    vcl::TBitmap bmp = PaletteBlocks(40, 24, 24);
    // Picks the first frame header, whose code tells the coding process: C0 is baseline and C2
    // progressive. Without one the result has marker 0 and no data, which fails the marker
    // comparisons below.
    auto frameMarker = [](const std::vector<uint8_t>& jpeg) {
        for (const Segment& s : Segments(jpeg))
            if (s.marker >= 0xC0 && s.marker <= 0xC2) return s;
        return Segment{0, {}};
    };
    // Searches the raw bytes instead of using Segments, because restart markers lie inside the
    // coded data where Segments has already stopped. Zero stuffing keeps that data from producing
    // false matches.
    auto countOf = [](const std::vector<uint8_t>& jpeg, int marker) {
        int n = 0;
        for (size_t i = 0; i + 1 < jpeg.size(); ++i)
            n += jpeg[i] == 0xFF && jpeg[i + 1] == marker;
        return n;
    };

    compressor.SetProgressiveJPEG(true);
    EXPECT_EQ(frameMarker(Compress(compressor, bmp)).marker, 0xC2);
    compressor.SetProgressiveJPEG(false);
    EXPECT_EQ(frameMarker(Compress(compressor, bmp)).marker, 0xC0);

    compressor.SetGrayscaleOutput(true);
    std::vector<uint8_t> gray = Compress(compressor, bmp);
    EXPECT_EQ(frameMarker(gray).data[5], 1);
    EXPECT_EQ(DecodeWithDjpeg(gray).channels, 1);
    compressor.SetGrayscaleOutput(false);

    // An empty comment writes no segment at all, not one of length zero.
    compressor.SetComment("");
    EXPECT_EQ(countOf(Compress(compressor, bmp), 0xFE), 0);
    compressor.SetComment(std::string(300, 'c')); // kept to 255 characters
    for (const Segment& s : Segments(Compress(compressor, bmp)))
        if (s.marker == 0xFE) {
            // 255 characters and the two length bytes make 257.
            EXPECT_EQ(s.data.size() + 2, 257u);
        }

    // An interval of one coding unit puts a marker between all neighbours. At 40 x 24 with 16 x 16
    // units there are 3 x 2 = 6 units and five markers, D0 to D4.
    compressor.SetRestartInterval(1);
    EXPECT_GT(countOf(Compress(compressor, bmp), 0xD0), 0);
    compressor.SetRestartInterval(0);

    // Quality 0 is handed on as it is and compresses like 1.
    compressor.SetQuality(0);
    EXPECT_EQ(compressor.Quality(), 0);
    std::vector<uint8_t> q0 = Compress(compressor, bmp);
    compressor.SetQuality(1);
    EXPECT_EQ(q0, Compress(compressor, bmp));
}

// One component through the settings the settings window hands it, in turn: an optimized,
// progressive or grayscale file must leave nothing behind that the next one is coded with.
TEST_F(Compressor, EachFileOfASequenceIsCjpegsWithTheSameSettings) {
    // The fixture checks for the decoder tools but not for the encoder, which this test needs as
    // well.
    if (Cjpeg().empty()) GTEST_SKIP() << "cjpeg missing";
    const vcl::TBitmap bmp = ScreenLike(97, 61);
    WritePpm(dir / "source.ppm", bmp);
    struct Step {
        int quality;
        bool optimize, progressive, gray;
        J_DCT_METHOD dct;
    };
    // Nearly every step that turns an option on is followed by one that turns it off again, so a
    // table or flag that outlives its file shows as a difference in the next one. The last pair
    // keeps optimizing and drops just the grayscale.
    const Step steps[] = {
        {97, true, false, false, JDCT_FLOAT}, {75, false, false, false, JDCT_FLOAT},
        {75, false, true, false, JDCT_FLOAT}, {75, false, false, false, JDCT_FLOAT},
        {97, true, true, true, JDCT_FLOAT},   {75, false, false, false, JDCT_FLOAT},
        {50, false, false, true, JDCT_ISLOW}, {50, false, false, false, JDCT_ISLOW},
        {20, false, true, true, JDCT_IFAST},  {20, false, false, false, JDCT_IFAST},
        {96, true, false, true, JDCT_FLOAT},  {96, true, false, false, JDCT_FLOAT},
    };
    // Indexed by J_DCT_METHOD, whose values run JDCT_ISLOW 0, JDCT_IFAST 1, JDCT_FLOAT 2; the
    // order of the names has to follow.
    const char* dctNames[] = {"int", "fast", "float"};
    for (size_t i = 0; i < std::size(steps); ++i) {
        const Step& s = steps[i];
        SCOPED_TRACE("step " + std::to_string(i));
        compressor.SetQuality(static_cast<int16_t>(s.quality));
        compressor.SetOptimizeCoding(s.optimize);
        compressor.SetProgressiveJPEG(s.progressive);
        compressor.SetGrayscaleOutput(s.gray);
        compressor.SetDCTMethod(s.dct);
        std::vector<uint8_t> ours = Compress(compressor, bmp);

        // Our quality always gives baseline tables.
        std::vector<std::string> argv = {Cjpeg(),     "-quality", std::to_string(s.quality),
                                         "-baseline", "-dct",     dctNames[s.dct]};
        if (s.optimize) argv.push_back("-optimize");
        if (s.progressive) argv.push_back("-progressive");
        if (s.gray) argv.push_back("-grayscale");
        argv.insert(argv.end(), {"-outfile", dir / "peer.jpg", dir / "source.ppm"});
        RunTool(argv);
        // Byte for byte, so tables, markers and their order count as well as the pixels. Comparing
        // inside EXPECT_TRUE keeps a failure from printing both files.
        EXPECT_TRUE(ours == ReadFileBytes(dir / "peer.jpg")) << "differs from cjpeg's";
        Pnm decoded = DecodeWithDjpeg(ours);
        EXPECT_EQ(decoded.channels, s.gray ? 1 : 3);
        // What was set reads back, whatever the library made of it for a progressive file.
        EXPECT_EQ(compressor.OptimizeCoding(), s.optimize);
    }
}

TEST_F(Compressor, RestartIntervalReadsBackAsSetAfterRestartsInRows) {
    vcl::TBitmap bmp = ScreenLike(64, 64);
    // From rows the library works out an interval in coding units when it starts: 64 pixels across
    // are 4 units, so one row makes 4. The property has to go on reading 0, and the derived value
    // must not reach the next file.
    compressor.SetRestartInRows(1);
    Compress(compressor, bmp);
    EXPECT_EQ(compressor.RestartInterval(), 0);
    // Back to no restarts: none in the file either.
    compressor.SetRestartInRows(0);
    std::vector<uint8_t> jpeg = Compress(compressor, bmp);
    // The interval is written ahead of the scan header, so Segments would list it.
    for (const Segment& s : Segments(jpeg))
        EXPECT_NE(s.marker, 0xDD) << "a restart interval is still written";
}

TEST_F(Compressor, BytesReachTheStreamInBufferSizedPieces) {
    RecordingStream out;
    compressor.CompressBitmapToStream(ScreenLike(300, 200), out);
    // At least three writes are needed for the loop below to see full pieces as well as the last
    // one.
    ASSERT_GT(out.writes.size(), 2u);
    size_t total = 0;
    for (size_t i = 0; i < out.writes.size(); ++i) {
        // The last piece holds whatever is left when the compression ends; all before it are full
        // buffers.
        if (i + 1 < out.writes.size()) {
            EXPECT_EQ(out.writes[i], 4096u);
        }
        total += out.writes[i];
    }
    EXPECT_LT(out.writes.back(), 4096u);
    EXPECT_EQ(total, out.Data().size());
    // The stream belongs to the caller and may be gone after the call, so the codec must not go on
    // pointing at it.
    EXPECT_EQ(compressor.Stream(), nullptr);
}

TEST_F(Compressor, FailuresResetTheCodecAndDetachTheStream) {
    vcl::TBitmap bmp = ScreenLike(300, 200);
    // A short write: the stream error, then the next compression works.
    RecordingStream full;
    // The first 4096 bytes are accepted and the second write returns 0, so the error strikes in
    // the middle of the image.
    full.failAfter = 1;
    try {
        compressor.CompressBitmapToStream(bmp, full);
        FAIL() << "no write error";
    } catch (const vcl::EWriteError& e) {
        EXPECT_EQ(e.Message(), "Stream write error");
    }
    EXPECT_EQ(compressor.Stream(), nullptr);

    // The library's own error for an empty bitmap.
    EXPECT_THROW(Compress(compressor, vcl::TBitmap()), vcl::Exception);

    // A cancel from the progress report ends after the current row.
    int reports = 0;
    compressor.OnProgressReport = [&](vcl::TObject*) {
        if (++reports == 3) compressor.AbortCodec();
    };
    try {
        Compress(compressor, bmp);
        FAIL() << "not interrupted";
    } catch (const vcl::Exception& e) {
        EXPECT_EQ(e.Message(), "User Interrupt");
    }
    // Without this the handler would stay set while the later compressions run, counting reports
    // and aborting if the third were reached.
    compressor.OnProgressReport = nullptr;
    // So does one asked for while the markers are written, before any row.
    compressor.OnWriteMarkers = [this](vcl::TObject*) { compressor.AbortCodec(); };
    try {
        Compress(compressor, bmp);
        FAIL() << "not interrupted";
    } catch (const vcl::Exception& e) {
        EXPECT_EQ(e.Message(), "User Interrupt");
    }

    // An exception from a handler leaves the codec usable too.
    compressor.OnWriteMarkers = [](vcl::TObject*) { throw vcl::Exception("handler"); };
    EXPECT_THROW(Compress(compressor, bmp), vcl::Exception);
    compressor.OnWriteMarkers = nullptr;

    // Called without a stream: an error, no write.
    EXPECT_THROW(compressor.CompressBitmap(bmp), vcl::Exception);

    // The same compressor has now been through all the failures above; a correct picture shows
    // that none left a state behind.
    compressor.SetQuality(90);
    Pnm decoded = DecodeWithDjpeg(Compress(compressor, bmp));
    EXPECT_LT(MeanDifference(bmp, decoded), 6.0);
}

TEST_F(Compressor, NestedCallsAreRefusedWhileCompressing) {
    vcl::TBitmap bmp = PaletteBlocks(32, 32, 24);
    std::string nested, buffer, quality;
    // The handler runs while the outer compression is open. It catches each refusal and keeps the
    // text, because an exception leaving it would end the outer compression too; the texts are
    // compared once that has finished.
    compressor.OnWriteMarkers = [&](vcl::TObject*) {
        vcl::TMemoryStream other;
        try {
            compressor.CompressBitmapToStream(bmp, other);
        } catch (const vcl::Exception& e) {
            nested = e.Message();
        }
        try {
            compressor.SetBufferSize(100);
        } catch (const vcl::Exception& e) {
            buffer = e.Message();
        }
        try {
            compressor.SetQuality(10);
        } catch (const vcl::Exception& e) {
            quality = e.Message();
        }
    };
    Pnm decoded = DecodeWithDjpeg(Compress(compressor, bmp));
    EXPECT_EQ(nested, "The JPEG codec is busy with another image");
    EXPECT_EQ(buffer, "Cannot change buffer size while buffer is in use");
    EXPECT_EQ(quality, "The JPEG codec is busy with another image");
    // The refused setter has changed nothing: the default of 75 still stands, and the outer
    // picture is whole.
    EXPECT_EQ(compressor.Quality(), 75);
    EXPECT_LT(MeanDifference(bmp, decoded), 4.0);
}

TEST_F(Compressor, FileIsReplacedOnlyWhenComplete) {
    const std::string target = dir / "image.jpg";
    WriteFileBytes(target, {'o', 'l', 'd'});
    // A failing compression leaves the old file and no temporary one.
    EXPECT_THROW(compressor.CompressBitmapToFile(vcl::TBitmap(), target), vcl::Exception);
    EXPECT_EQ(ReadFileBytes(target), (std::vector<uint8_t>{'o', 'l', 'd'}));
    // Entries lists the whole directory, so a temporary file left behind would appear under
    // whatever name it had.
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"image.jpg"});

    compressor.CompressBitmapToFile(PaletteBlocks(32, 32, 8), target);
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"image.jpg"});
    // Decoding comes after the directory check because DecodeWithDjpeg puts its own two files into
    // the same directory.
    EXPECT_EQ(DecodeWithDjpeg(ReadFileBytes(target)).width, 32);

    try {
        compressor.CompressBitmapToFile(PaletteBlocks(8, 8, 8), dir / "missing/x.jpg");
        FAIL() << "created";
    } catch (const vcl::EFCreateError& e) {
        EXPECT_EQ(e.Message(), "Cannot create file " + dir / "missing/x.jpg");
    }
}

// The first component constructed while the pointer is null becomes the default and clears it when
// destroyed. A component that already exists is not promoted: second stays out after first is
// gone, and third takes the place. File and stream compressors share the one pointer.
TEST(Codec, DefaultsAreTheFirstStreamComponents) {
    ASSERT_EQ(DefaultCompressor, nullptr);
    auto first = std::make_unique<TJPEGFileCompressor>(nullptr);
    TJPEGStreamCompressor second(nullptr);
    EXPECT_EQ(DefaultCompressor, first.get());
    first.reset();
    EXPECT_EQ(DefaultCompressor, nullptr);
    TJPEGStreamCompressor third(nullptr);
    EXPECT_EQ(DefaultCompressor, &third);

    ASSERT_EQ(DefaultDecompressor, nullptr);
    vcl::TComponent form(nullptr);
    auto* d1 = new TJPEGFileDecompressor(&form);
    auto* d2 = new TJPEGFileDecompressor(&form);
    EXPECT_EQ(DefaultDecompressor, d1);
    // Deleting a component that is not the default has to leave the pointer alone.
    delete d2;
    EXPECT_EQ(DefaultDecompressor, d1);
    delete d1;
    EXPECT_EQ(DefaultDecompressor, nullptr);
}

TEST(Codec, ConstructionDefaults) {
    TJPEGFileCompressor c(nullptr);
    EXPECT_EQ(c.Quality(), 75);
    EXPECT_TRUE(c.WriteAllTables());
    EXPECT_FALSE(c.ProgressiveJPEG());
    EXPECT_FALSE(c.GrayscaleOutput());
    EXPECT_EQ(c.Comment(), "");
    EXPECT_EQ(c.InputGamma(), 1.0);
    EXPECT_EQ(c.DCTMethod(), JDCT_ISLOW);
    EXPECT_FALSE(c.OptimizeCoding());
    EXPECT_EQ(c.RestartInterval(), 0);
    EXPECT_TRUE(c.WriteJFIFHeader());
    EXPECT_EQ(c.DensityUnit(), 0);
    EXPECT_EQ(c.X_Density(), 1);
    EXPECT_EQ(c.Y_Density(), 1);
    EXPECT_EQ(c.Trace_Level(), 0);
    // BytesReachTheStreamInBufferSizedPieces counts on this size.
    EXPECT_EQ(c.BufferSize(), 4096);
    EXPECT_EQ(c.PercentDone(), 0);

    TJPEGFileDecompressor d(nullptr);
    EXPECT_EQ(d.DCTMethod(), JDCT_ISLOW);
    EXPECT_TRUE(d.DoFancyUpSampling());
    EXPECT_TRUE(d.DoBlockSmoothing());
    EXPECT_FALSE(d.GrayScaleOutput());
    EXPECT_TRUE(d.TwoPassQuantize());
    EXPECT_EQ(d.DitherMode(), JDITHER_FS);
    EXPECT_EQ(d.ColoursIn8bitMode(), 64);
    EXPECT_EQ(d.BufferSize(), 4096);
}

// PercentDone from the library's counters, a half going to the even neighbour.
class ProgressProbe : public TJPEGStreamCompressor {
  public:
    using TJPEGStreamCompressor::TJPEGStreamCompressor;
    // Puts chosen values into the library's progress record, so the rounding can be tested without
    // an image that happens to reach them.
    void SetCounters(long counter, long limit, int completed, int total) {
        jpeg_progress_mgr* p = CompressInfo().progress;
        p->pass_counter = counter, p->pass_limit = limit;
        p->completed_passes = completed, p->total_passes = total;
    }
};

TEST(Codec, PercentDoneRoundsHalvesToEven) {
    ProgressProbe c(nullptr);
    struct Case {
        long counter, limit;
        int completed, total, percent;
    };
    // The percentage is (completed + counter / limit) / total * 100. One of 8 is 12.5 and goes to
    // 12, three of 8 is 37.5 and goes to 38, and 4 of 8 in the second of two passes is 1.5 / 2 =
    // 75. All zeros, the state before any image, must give 0 and not divide by zero.
    for (const Case& k : {Case{1, 8, 0, 1, 12}, Case{3, 8, 0, 1, 38}, Case{0, 8, 1, 2, 50},
                          Case{4, 8, 1, 2, 75}, Case{0, 0, 0, 0, 0}}) {
        c.SetCounters(k.counter, k.limit, k.completed, k.total);
        EXPECT_EQ(c.PercentDone(), k.percent) << k.counter << "/" << k.limit;
    }
}

TEST(Codec, SetBufferSizeRefusesZero) {
    TJPEGStreamCompressor c(nullptr);
    c.SetBufferSize(100);
    EXPECT_EQ(c.BufferSize(), 100);
    // A refused size leaves the earlier one in force.
    EXPECT_THROW(c.SetBufferSize(0), vcl::Exception);
    EXPECT_EQ(c.BufferSize(), 100);
    // A tiny buffer still gives the whole datastream.
    c.SetBufferSize(1);
    vcl::TMemoryStream out;
    c.CompressBitmapToStream(ScreenLike(50, 40), out);
    EXPECT_GT(out.Data().size(), 100u);
    EXPECT_EQ(out.Data().back(), 0xD9);
}

} // namespace
