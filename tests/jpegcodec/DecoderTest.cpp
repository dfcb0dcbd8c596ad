// The decompressor: files of libjpeg-turbo's cjpeg decode to the pixels its djpeg gives, in
// every output mode; damaged data warns or fails cleanly and the next image still decodes.
#include "CodecSupport.h"

#include <jpegcodec/gxljpeg.h>

#include <vcl/Dialogs.h>
#include <win/DeviceCaps.h>
#include <win/Memory.h>
#include <tests/support/ScriptedDialogs.h>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace testing_support;
using namespace testing_support::jpeg;

namespace {

class DisplayOverride {
  public:
    // The defaults describe a true-colour display: -1 colours goes with 24 bits a pixel, any other
    // count with 8. Passing RC_PALETTE and 256 gives a palette display instead.
    explicit DisplayOverride(int rasterCaps = 0, int numColors = -1) {
        win::DisplayCaps caps;
        caps.width = 1280, caps.height = 1024;
        caps.rasterCaps = rasterCaps;
        caps.numColors = numColors;
        caps.bitsPixel = numColors == -1 ? 24 : 8;
        win::SetDisplayCapsOverride(&caps);
    }
    // Ends the override with the scope, also when an assertion or an exception leaves the test
    // early.
    ~DisplayOverride() { win::SetDisplayCapsOverride(nullptr); }
};

struct Decoded {
    vcl::TBitmap bitmap;
    std::vector<vcl::TPaletteEntry> palette;
};

// Runs a whole decoding: attach, decompress, detach. The stream is let go on failure as well,
// since it is often a local of the caller that dies next.
Decoded Decode(TJPEGStreamDecompressor& d, vcl::TStream& stream) {
    Decoded r;
    // Stands outside the try: when attaching itself is refused, nothing is detached, and the
    // stream of a decoding already under way is left in place.
    d.AttachStream(stream);
    try {
        d.DecompressToBitmap(r.palette, r.bitmap);
    } catch (...) {
        d.DetachStream();
        throw;
    }
    d.DetachStream();
    return r;
}
Decoded Decode(TJPEGStreamDecompressor& d, const std::vector<uint8_t>& jpeg) {
    vcl::TMemoryStream stream(jpeg);
    return Decode(d, stream);
}
// Gives the message of the failure, or an empty string when the data decoded. Each failure is also
// checked to have left no stream attached.
std::string DecodeError(TJPEGStreamDecompressor& d, const std::vector<uint8_t>& jpeg) {
    try {
        Decode(d, jpeg);
    } catch (const vcl::Exception& e) {
        EXPECT_EQ(d.Stream(), nullptr);
        return e.Message();
    }
    return "";
}

// The display override is the first member, so it is in force before the decompressor is
// constructed and until after it is destroyed. Results then do not depend on the display of the
// machine that runs the tests.
class Decompressor : public ::testing::Test {
  protected:
    void SetUp() override {
        if (Cjpeg().empty() || Djpeg().empty() || Wrjpgcom().empty())
            GTEST_SKIP() << "libjpeg-turbo-progs missing";
        WritePpm(dir / "source.ppm", ScreenLike(97, 61)); // odd sizes: partial blocks
    }
    // Encodes the same source picture with the given options, so files from two calls differ by
    // their options alone.
    std::vector<uint8_t> PeerCompress(std::vector<std::string> options) {
        std::vector<std::string> argv = {Cjpeg()};
        argv.insert(argv.end(), options.begin(), options.end());
        argv.insert(argv.end(), {"-outfile", dir / "peer.jpg", dir / "source.ppm"});
        RunTool(argv);
        return ReadFileBytes(dir / "peer.jpg");
    }
    Pnm PeerDecode(const std::vector<uint8_t>& jpeg) {
        WriteFileBytes(dir / "peer.jpg", jpeg);
        RunTool({Djpeg(), "-pnm", "-outfile", dir / "peer.pnm", dir / "peer.jpg"});
        return ReadPnm(dir / "peer.pnm");
    }
    // The tool writes the commented file to standard output, so the text RunTool returns is the
    // JPEG itself and is turned back into bytes.
    std::vector<uint8_t> WithComment(const std::vector<uint8_t>& jpeg, const std::string& comment) {
        WriteFileBytes(dir / "plain.jpg", jpeg);
        std::string out = RunTool({Wrjpgcom(), "-comment", comment, dir / "plain.jpg"});
        return {out.begin(), out.end()};
    }
    // Checks that the decompressor still works, mostly after a failure. An exception from Decode
    // is not caught here and fails the test; the size is that of source.ppm.
    void ExpectDecodes(const std::vector<uint8_t>& jpeg) {
        Decoded r = Decode(decompressor, jpeg);
        EXPECT_EQ(r.bitmap.Width(), 97);
        EXPECT_EQ(r.bitmap.Height(), 61);
    }

    DisplayOverride display;
    TempDir dir;
    TJPEGFileDecompressor decompressor{nullptr};
};

TEST_F(Decompressor, PeerFilesDecodeToTheSamePixelsAsDjpeg) {
    // The option sets cover baseline, progressive and grayscale files, restarts by row and by
    // block, and chrominance at full resolution, each of which takes another path through the
    // decoder.
    for (const std::vector<std::string>& options :
         std::vector<std::vector<std::string>>{{"-quality", "80"},
                                               {"-progressive"},
                                               {"-grayscale"},
                                               {"-restart", "1"},
                                               {"-optimize", "-restart", "3B"},
                                               {"-sample", "1x1", "-quality", "95"}}) {
        SCOPED_TRACE(options[0]);
        std::vector<uint8_t> jpeg = PeerCompress(options);
        Pnm peer = PeerDecode(jpeg);
        Decoded ours = Decode(decompressor, jpeg);
        ASSERT_EQ(ours.bitmap.Width(), peer.width);
        ASSERT_EQ(ours.bitmap.Height(), peer.height);
        // Differences are counted and compared once, so a wrong decoding reports one number and
        // not thousands of pixels.
        size_t differing = 0;
        if (peer.channels == 1) {
            // Gray sources show through the 64 levels of the gray palette.
            ASSERT_EQ(ours.bitmap.PixelBits(), 8);
            ASSERT_EQ(ours.palette.size(), 64u);
            for (int i = 0; i < 64; ++i)
                EXPECT_EQ(ours.palette[i].Red, TJPEGDecompressor::GrayPalette64[i]);
            // The bitmap holds palette indexes, not gray values: a sample of 200 from the peer has
            // to show as index 200 >> 2 = 50.
            for (int y = 0; y < peer.height; ++y)
                for (int x = 0; x < peer.width; ++x)
                    differing += ours.bitmap.ScanLine(y)[x] != peer.pixels[y * peer.width + x] >> 2;
        } else {
            ASSERT_EQ(ours.bitmap.PixelBits(), 24);
            EXPECT_TRUE(ours.palette.empty());
            // True-colour output has to match exactly, without a tolerance, since both sides
            // decode the same data.
            for (int y = 0; y < peer.height; ++y)
                for (int x = 0; x < peer.width; ++x) {
                    vcl::TPaletteEntry c = PixelColour(ours.bitmap, x, y);
                    const uint8_t* p = &peer.pixels[(y * peer.width + x) * 3];
                    differing += c.Red != p[0] || c.Green != p[1] || c.Blue != p[2];
                }
        }
        EXPECT_EQ(differing, 0u);
    }
    EXPECT_EQ(TJPEGDecompressor::GrayPalette64[63], 255);
    // The palette is no straight ramp: index 21 stands for gray 84 and up, where an even spread
    // would give 21 * 255 / 63 = 85, but the table holds 128.
    EXPECT_EQ(TJPEGDecompressor::GrayPalette64[84 / 4], 128);
}

TEST_F(Decompressor, OutputModeFollowsTheDisplay) {
    std::vector<uint8_t> jpeg = PeerCompress({"-quality", "90"});
    Pnm peer = PeerDecode(jpeg);
    struct Case {
        const char* name;
        int rasterCaps, numColors;
        bool gray;
        int bits;
        size_t maxColours;
    };
    // A palette display gets at most 64 colours in 8 bits and a 16-colour one 4 bits, while 2
    // colours still give a 24-bit bitmap. Gray output takes 8 bits even on a true-colour display.
    for (const Case& k :
         {Case{"palette", win::RC_PALETTE, 256, false, 8, 64},
          Case{"16 colours", 0, 16, false, 4, 16}, Case{"2 colours", 0, 2, false, 24, 0},
          Case{"gray output", 0, -1, true, 8, 64}}) {
        SCOPED_TRACE(k.name);
        DisplayOverride caps(k.rasterCaps, k.numColors);
        decompressor.SetGrayScaleOutput(k.gray);
        Decoded r = Decode(decompressor, jpeg);
        EXPECT_EQ(r.bitmap.PixelBits(), k.bits);
        // For the 24-bit case the limit is 0, so this also requires an empty palette.
        EXPECT_LE(r.palette.size(), k.maxColours);
        if (k.bits < 24) {
            EXPECT_FALSE(r.palette.empty());
            // Every index names an entry of the table.
            for (int y = 0; y < r.bitmap.Height(); ++y)
                for (int x = 0; x < r.bitmap.Width(); ++x)
                    ASSERT_LT(r.bitmap.ScanLine(y)[x], r.palette.size());
        }
        // The peer's picture is in colour, so gray output cannot be compared with it. Sixteen
        // colours come much less close than 64, hence the wider limit for 4 bits.
        if (!k.gray) {
            EXPECT_LT(MeanDifference(r.bitmap, peer), k.bits == 4 ? 40.0 : 12.0);
        }
    }
}

TEST_F(Decompressor, ColourMapIsReadInBlueGreenRedRows) {
    // Four flat colours: a map read in the wrong row order would swap red and blue.
    vcl::TBitmap source(64, 64, 24);
    const vcl::TPaletteEntry colours[4] = {
        {230, 20, 20}, {20, 200, 30}, {30, 40, 220}, {240, 220, 40}};
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // One colour to each quarter: pixel (40, 10) gives 0 * 2 + 1 = 1, green, at the top
            // right.
            const vcl::TPaletteEntry& c = colours[(y / 32) * 2 + x / 32];
            uint8_t* p = source.ScanLine(y) + 4 * x;
            p[0] = c.Blue, p[1] = c.Green, p[2] = c.Red;
        }
    TJPEGStreamCompressor compressor(nullptr);
    compressor.SetQuality(95);
    vcl::TMemoryStream jpeg;
    compressor.CompressBitmapToStream(source, jpeg);

    // The library builds its colour map in a different way for each setting, from the image with
    // two passes and ahead of it with one, so the reading of the map is checked for both.
    for (bool twoPass : {true, false}) {
        SCOPED_TRACE(twoPass ? "two-pass" : "one-pass");
        DisplayOverride caps(win::RC_PALETTE, 256);
        decompressor.SetTwoPassQuantize(twoPass);
        // Dithering would scatter neighbouring map colours over a flat area, and a single pixel
        // would then say little about the area's colour.
        decompressor.SetDitherMode(JDITHER_NONE);
        Decoded r = Decode(decompressor, jpeg.Data());
        ASSERT_EQ(r.bitmap.PixelBits(), 8);
        for (int i = 0; i < 4; ++i) {
            // Samples the centre of each quarter, away from the edges where shared chrominance
            // mixes the colours: i = 3 reads (48, 48).
            vcl::TPaletteEntry got = PixelColour(r.bitmap, 16 + (i % 2) * 32, 16 + (i / 2) * 32);
            vcl::TPaletteEntry want = colours[i];
            int tolerance = twoPass ? 12 : 70; // the one-pass map is a fixed colour cube
            EXPECT_NEAR(got.Red, want.Red, tolerance) << i;
            EXPECT_NEAR(got.Green, want.Green, tolerance) << i;
            EXPECT_NEAR(got.Blue, want.Blue, tolerance) << i;
        }
    }
}

TEST_F(Decompressor, EmptyGarbageAndTruncatedData) {
    // Answers the message boxes and records them, so the test can count the boxes and none waits
    // for a user.
    testing_support::TScriptedDialogs dialogs;
    std::vector<uint8_t> jpeg = PeerCompress({});

    EXPECT_EQ(DecodeError(decompressor, {}), "Premature end of input file");
    // The two bytes in the message are the first two of the data: 'G' is 0x47 and 'A' is 0x41.
    EXPECT_EQ(DecodeError(decompressor, {'G', 'A', 'R', 'B', 'A', 'G', 'E'}),
              "Not a JPEG file: starts with 0x47 0x41");
    // Failures arrive as exceptions alone; a box is for warnings, after which decoding goes on.
    EXPECT_TRUE(dialogs.History().empty());
    ExpectDecodes(jpeg);

    // Cut in the middle of the image data: one warning box, and the library fills the rest.
    std::vector<uint8_t> cut(jpeg.begin(),
                             jpeg.begin() + static_cast<std::ptrdiff_t>(jpeg.size() * 2 / 3));
    ExpectDecodes(cut);
    ASSERT_EQ(dialogs.History().size(), 1u);
    EXPECT_EQ(dialogs.History()[0].text, "Premature end of JPEG file");
    EXPECT_EQ(dialogs.History()[0].type, vcl::mtWarning);
    EXPECT_EQ(dialogs.History()[0].buttons, vcl::mbOK);
    EXPECT_GE(decompressor.Warnings(), 1);
    ExpectDecodes(jpeg);
    // The count belongs to one decoding and starts again at 0 with the next.
    EXPECT_EQ(decompressor.Warnings(), 0);

    // A stream already at its end, but not at position 0.
    vcl::TMemoryStream atEnd(jpeg);
    // Unlike the empty stream above, this one is not reported as an empty file. The source
    // supplies an end-of-image marker when data runs out, with a warning, and the library then
    // finds FF D9 where it looks for the start of an image.
    atEnd.Seek(0, vcl::soFromEnd);
    try {
        Decode(decompressor, atEnd);
        FAIL() << "decoded";
    } catch (const vcl::Exception& e) {
        EXPECT_EQ(e.Message(), "Not a JPEG file: starts with 0xff 0xd9");
    }
    ASSERT_EQ(dialogs.History().size(), 2u);
    EXPECT_EQ(dialogs.History()[1].text, "Premature end of JPEG file");
    ExpectDecodes(jpeg);
}

TEST_F(Decompressor, WarningsGoToTheHandlerByTraceLevel) {
    testing_support::TScriptedDialogs dialogs;
    // One restart marker per row of blocks gives the decoder places to pick up again after damage,
    // so that it can warn more than once.
    std::vector<uint8_t> jpeg = PeerCompress({"-restart", "1"});
    // Damage the data behind the first restart marker: several warnings in one decoding.
    std::vector<uint8_t> damaged = jpeg;
    // Flipping the two low bits keeps the byte within D0 to D7 but changes its number, D0 to D3 or
    // D1 to D2: still a restart marker, but out of sequence. At most three are changed, from a
    // third of the way into the file.
    for (size_t i = damaged.size() / 3, hits = 0; i + 1 < damaged.size() && hits < 3; ++i)
        if (damaged[i] == 0xFF && damaged[i + 1] >= 0xD0 && damaged[i + 1] <= 0xD7)
            damaged[i + 1] ^= 0x03, ++hits;
    std::vector<std::string> shown;
    decompressor.OnWarning = [&](const std::string& text) { shown.push_back(text); };

    ExpectDecodes(damaged);
    ASSERT_GT(decompressor.Warnings(), 1);
    EXPECT_EQ(shown.size(), 1u); // the first shown, the rest only counted

    shown.clear();
    // At a higher trace level the later warnings reach the handler too, along with the library's
    // trace messages, so the handler may see more texts than there are warnings.
    decompressor.SetTrace_Level(3);
    ExpectDecodes(damaged);
    EXPECT_GE(static_cast<int32_t>(shown.size()), decompressor.Warnings()); // trace messages too
    // With a handler set, no message box opens.
    EXPECT_TRUE(dialogs.History().empty());
}

// A valid file with extra segments behind its start-of-image marker.
std::vector<uint8_t> WithSegments(const std::vector<uint8_t>& jpeg,
                                  const std::vector<std::vector<uint8_t>>& segments) {
    // The first two bytes are the start-of-image marker, which has to stay in front; the rest of
    // the file follows the new segments unchanged.
    std::vector<uint8_t> out(jpeg.begin(), jpeg.begin() + 2);
    for (const auto& s : segments)
        out.insert(out.end(), s.begin(), s.end());
    out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
    return out;
}
std::vector<uint8_t> Segment(int marker, const std::string& data) {
    // The length field counts itself: "hello" gives 7, stored as 00 07, and the whole segment
    // takes 9 bytes with its marker.
    size_t length = data.size() + 2;
    std::vector<uint8_t> s(2 + length);
    s[0] = 0xFF, s[1] = static_cast<uint8_t>(marker);
    s[2] = static_cast<uint8_t>(length >> 8), s[3] = static_cast<uint8_t>(length & 0xFF);
    std::copy(data.begin(), data.end(), s.begin() + 4);
    return s;
}

TEST_F(Decompressor, CommentAndApplicationSegments) {
    std::vector<uint8_t> jpeg = PeerCompress({});
    const std::string longComment(300, 'x');
    // The length is given because the data contains zeros, at the first of which a plain literal
    // would end.
    const std::string adobe("Adobe\0\x64\0\0\0\0\x01", 12); // transform 1: YCbCr, as the file is
    std::vector<uint8_t> marked =
        WithSegments(jpeg, {Segment(JPEG_COM, ""), Segment(JPEG_COM, longComment),
                            Segment(JPEG_APP0 + 1, "hello"), Segment(JPEG_APP0 + 14, adobe),
                            Segment(JPEG_APP0 + 15, "tail")});
    std::vector<std::string> comments;
    std::vector<int> markers;
    decompressor.OnJPEGComment = [&](TJPEGBase* sender, const char* text) {
        EXPECT_EQ(sender, &decompressor);
        comments.push_back(text);
    };
    Decoded plain = Decode(decompressor, jpeg);
    Decoded r = Decode(decompressor, marked);
    // The empty comment makes no call, and the long one arrives whole: the limit of 255 characters
    // that the compressor puts on a comment does not hold for reading.
    EXPECT_EQ(comments, std::vector<std::string>{longComment});
    EXPECT_EQ(r.bitmap.Image(), plain.bitmap.Image()); // skipped whole, decoding goes on behind

    // A handler that takes the segment over reads it itself.
    std::string taken;
    // The marker comes as the number of the application segment, 1 for APP1. Returning with done
    // still false leaves the skipping to the codec.
    decompressor.OnJPEGMarker = [&](TJPEGBase*, int16_t marker, bool& done) {
        markers.push_back(marker);
        if (marker != 1) return;
        // The handler starts at the length field. Two statements fix the order of the two reads,
        // high byte first. The length includes these two bytes, so counting from 2 to 7 reads the
        // five characters of "hello" and stops at the next marker.
        unsigned length = decompressor.ReadSourceByte() << 8;
        length |= decompressor.ReadSourceByte();
        for (unsigned i = 2; i < length; ++i)
            taken += static_cast<char>(decompressor.ReadSourceByte());
        // Tells the codec that the segment has been consumed; if it skipped as well, it would lose
        // data behind it.
        done = true;
    };
    r = Decode(decompressor, marked);
    // APP14 is missing from the list: the Adobe segment is not passed to the handler.
    EXPECT_EQ(markers, (std::vector<int>{1, 15}));
    EXPECT_EQ(taken, "hello");
    EXPECT_EQ(r.bitmap.Image(), plain.bitmap.Image());
}

TEST_F(Decompressor, BogusSegmentLengthsFailCleanly) {
    std::vector<uint8_t> jpeg = PeerCompress({});
    for (int marker : {JPEG_COM, JPEG_APP0 + 2})
        for (uint8_t length : {0, 1}) {
            std::vector<uint8_t> bad =
                WithSegments(jpeg, {{0xFF, static_cast<uint8_t>(marker), 0, length}});
            EXPECT_EQ(DecodeError(decompressor, bad), "Bogus marker length");
            ExpectDecodes(jpeg);
        }
}

// A four-component file, written with the bound library itself.
std::vector<uint8_t> CmykJpeg() {
    using MemDest = void (*)(j_compress_ptr, unsigned char**, unsigned long*);
    // Looked up by name in the library already bound, so a codec has to have been constructed
    // before; the fixture's decompressor sees to that.
    auto memDest = reinterpret_cast<MemDest>(GetJPEGProc(JPEGLibraryHandle(), "jpeg_mem_dest"));
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    // The library's standard handler ends the process on an error, so a failure in here does not
    // come back as an exception.
    c.err = JPEG.jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* data = nullptr;
    unsigned long size = 0;
    memDest(&c, &data, &size);
    // The colour space has to be set before jpeg_set_defaults, which chooses the file's colour
    // space and components from it.
    c.image_width = 16, c.image_height = 16, c.input_components = 4, c.in_color_space = JCS_CMYK;
    JPEG.jpeg_set_defaults(&c);
    JPEG.jpeg_start_compress(&c, TRUE);
    // One row of 16 pixels at four bytes each, written again for every line.
    std::vector<uint8_t> row(16 * 4, 0x80);
    JSAMPROW rows[1] = {row.data()};
    while (c.next_scanline < c.image_height)
        JPEG.jpeg_write_scanlines(&c, rows, 1);
    JPEG.jpeg_finish_compress(&c);
    // Copied after jpeg_finish_compress, since data and size are final only then, and before the
    // buffer is released.
    std::vector<uint8_t> out(data, data + size);
    JPEG.jpeg_destroy(reinterpret_cast<j_common_ptr>(&c));
    // The memory destination allocates the buffer with malloc and leaves it to the caller;
    // jpeg_destroy does not release it.
    std::free(data);
    return out;
}

TEST_F(Decompressor, FourComponentSourcesAreRefused) {
    EXPECT_EQ(DecodeError(decompressor, CmykJpeg()), "Unable to decompress a CMYK or YCCK image");
    ExpectDecodes(PeerCompress({}));
}

TEST_F(Decompressor, InterruptsAndHandlerFailuresLeaveItUsable) {
    std::vector<uint8_t> jpeg = WithComment(PeerCompress({}), "hi");
    // On a palette display the first report comes from the quantizer's pass over the whole
    // image, inside the library's start.
    for (int rasterCaps : {0, win::RC_PALETTE}) {
        SCOPED_TRACE(rasterCaps);
        DisplayOverride display(rasterCaps, rasterCaps ? 256 : -1);
        int reports = 0;
        decompressor.OnProgressReport = [&](vcl::TObject*) {
            if (++reports == 1) decompressor.AbortCodec();
        };
        EXPECT_EQ(DecodeError(decompressor, jpeg), "User Interrupt");
        // The handler refers to reports, which ends with this pass of the loop, so it is removed
        // before the next decoding.
        decompressor.OnProgressReport = nullptr;
        ExpectDecodes(jpeg);
    }

    // Called while the header is read, before there is a bitmap; the "hi" comment added above sets
    // it off.
    decompressor.OnJPEGComment = [](TJPEGBase*, const char*) {
        throw vcl::Exception("from the handler");
    };
    EXPECT_EQ(DecodeError(decompressor, jpeg), "from the handler");
    decompressor.OnJPEGComment = nullptr;
    ExpectDecodes(jpeg);
    EXPECT_EQ(decompressor.PercentDone(), 100);
}

TEST_F(Decompressor, APictureTheMachineCannotHoldIsRefusedBeforeItIsAllocated) {
    decompressor.OnWarning = [](const std::string&) {}; // the data ends early
    // That is 8,388,608 bytes. At four bytes a pixel a bitmap of 1400 x 1000 takes 5,600,000 and
    // fits, while 1500 x 1500 takes 9,000,000 and does not.
    const uint64_t eightMB = 8u << 20;
    // Sizes below are chosen about 10 % either side of 8 MB.
    struct Case {
        const char* name;
        std::vector<std::string> options;
        int width, height;
        uint64_t freeBytes; // 0: what the machine has
        bool palette, twoPass, refused;
    };
    // The later pairs keep the size and change one setting. Gray 2000 x 1500 takes 3,000,000 bytes
    // of pixels; progressive coding adds two bytes per coefficient, 6,000,000 more, and passes the
    // limit. The palette picture of 1800 x 1200 takes 2,160,000; a copy at three bytes a pixel
    // adds 6,480,000, together 8,640,000.
    const Case cases[] = {
        // Far beyond the cap, whatever the machine has.
        {"65500 x 65500", {}, 65500, 65500, 0, false, true, true},
        {"30000 x 30000", {}, 30000, 30000, 0, false, true, true},
        {"progressive 30000 x 30000", {"-progressive"}, 30000, 30000, 0, false, true, true},
        // With 8 MB free: the bitmap at four bytes a pixel...
        {"bitmap fits", {}, 1400, 1000, eightMB, false, true, false},
        {"bitmap too large", {}, 1500, 1500, eightMB, false, true, true},
        // ...the coefficients of every scan gathered before the first row...
        {"gray sequential", {"-grayscale"}, 2000, 1500, eightMB, false, true, false},
        {"gray progressive",
         {"-grayscale", "-progressive"},
         2000,
         1500,
         eightMB,
         false,
         true,
         true},
        // ...and the quantizer's copy of the whole image for its second pass.
        {"palette one pass", {}, 1800, 1200, eightMB, true, false, false},
        {"palette two passes", {}, 1800, 1200, eightMB, true, true, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        DisplayOverride display(k.palette ? win::RC_PALETTE : 0, k.palette ? 256 : -1);
        // Zero in the table means no override, so the size has to be refused whatever amount the
        // machine reports.
        win::SetFreeSpaceOverride(k.freeBytes ? std::optional<uint64_t>(k.freeBytes)
                                              : std::nullopt);
        decompressor.SetTwoPassQuantize(k.twoPass);
        // The header promises the large size while the data remains that of the 97 x 61 picture,
        // so even the largest case needs just a small file.
        std::vector<uint8_t> jpeg = Declaring(PeerCompress(k.options), k.width, k.height);
        if (k.refused) {
            try {
                Decode(decompressor, jpeg);
                // Records the failure without leaving the function, so the override below is still
                // removed and the other cases run.
                ADD_FAILURE() << "decoded";
            } catch (const vcl::EOutOfMemory& e) {
                EXPECT_EQ(e.Message(), "Out of memory");
            }
        } else {
            EXPECT_EQ(Decode(decompressor, jpeg).bitmap.Width(), k.width);
        }
        // The override outlives the decompressor's call, so it is taken off before the next case
        // and before the final decoding.
        win::SetFreeSpaceOverride(std::nullopt);
    }
    ExpectDecodes(PeerCompress({}));
}

TEST_F(Decompressor, AFileOfTooManyScansIsRefused) {
    decompressor.OnWarning = [](const std::string&) {}; // the empty scans hold no data
    std::vector<uint8_t> jpeg = PeerCompress({"-progressive"});
    // Exactly MaxScans scans still decode and one more is refused, which pins the limit from both
    // sides.
    ExpectDecodes(WithScans(jpeg, MaxScans));
    try {
        Decode(decompressor, WithScans(jpeg, MaxScans + 1));
        FAIL() << "decoded";
    } catch (const vcl::Exception& e) {
        EXPECT_EQ(e.Message(), "Too many scans in JPEG file (more than 500)");
        // Not a sign of damage: the file is kept.
        EXPECT_EQ(dynamic_cast<const vcl::EInvalidGraphic*>(&e), nullptr);
    }
    ExpectDecodes(jpeg);
}

TEST_F(Decompressor, NestedDecodingIsRefusedWhileAWarningIsShown) {
    std::vector<uint8_t> jpeg = PeerCompress({});
    std::vector<uint8_t> cut(jpeg.begin(),
                             jpeg.begin() + static_cast<std::ptrdiff_t>(jpeg.size() / 2));
    std::string nested;
    // As if a capture arrived in the warning box's event loop.
    decompressor.OnWarning = [&](const std::string&) {
        // The nested decoding has a stream of its own but uses the same decompressor, which is
        // still inside the outer one.
        vcl::TMemoryStream other(jpeg);
        try {
            Decode(decompressor, other);
        } catch (const vcl::Exception& e) {
            nested = e.Message();
        }
    };
    // The refusal is caught in the handler, so the outer decoding goes on to its full size as if
    // nothing had happened.
    ExpectDecodes(cut);
    EXPECT_EQ(nested, "The JPEG codec is busy with another image");
    decompressor.OnWarning = nullptr;
    ExpectDecodes(jpeg);
}

// Only damaged data is an invalid graphic (Delete Corrupt Files deletes on it): not a codec busy
// with another image, nor valid data the library does not support.
TEST_F(Decompressor, OnlyDamagedDataIsAnInvalidGraphic) {
    std::vector<uint8_t> jpeg = PeerCompress({});
    // Sorts a failure by its type. The catch clauses are tried in order, so the specific types
    // stand before vcl::EInvalidGraphic and the general vcl::Exception comes last; the other way
    // round the general one would take everything.
    auto failure = [&](const std::vector<uint8_t>& data) -> std::string {
        vcl::TMemoryStream in(data);
        try {
            Decode(decompressor, in);
        } catch (const EInvalidJPEG&) {
            return "invalid";
        } catch (const EJPEGBusy&) {
            return "busy";
        } catch (const vcl::EInvalidGraphic&) {
            return "invalid graphic of another kind";
        } catch (const vcl::Exception& e) {
            return "other: " + e.Message();
        }
        return "decoded";
    };
    EXPECT_EQ(failure({}), "invalid");
    EXPECT_EQ(failure({'G', 'A', 'R', 'B', 'A', 'G', 'E'}), "invalid");
    std::vector<uint8_t> twelveBit = jpeg;
    // The precision is the fifth byte of the frame header, behind the marker and the two length
    // bytes. Changing it from 8 to 12 describes valid data of a kind the library turns down, and
    // that has to come out as neither damaged nor busy.
    for (size_t i = 0; i + 4 < twelveBit.size(); ++i)
        if (twelveBit[i] == 0xFF && twelveBit[i + 1] == 0xC0) {
            twelveBit[i + 4] = 12; // the frame's sample precision
            break;
        }
    EXPECT_EQ(failure(twelveBit), "other: Unsupported JPEG data precision 12");

    std::vector<uint8_t> cut(jpeg.begin(),
                             jpeg.begin() + static_cast<std::ptrdiff_t>(jpeg.size() / 2));
    std::string nested;
    // The intact file is decoded from inside the warning, so the failure can come only from the
    // codec being in use and not from the data.
    decompressor.OnWarning = [&](const std::string&) { nested = failure(jpeg); };
    ExpectDecodes(cut);
    EXPECT_EQ(nested, "busy");
    decompressor.OnWarning = nullptr;
}

TEST_F(Decompressor, BufferSizeIsRefusedWhileBytesAreUnread) {
    // Accepted because nothing has been read into the buffer yet.
    decompressor.SetBufferSize(512);
    EXPECT_EQ(decompressor.BufferSize(), 512);
    // Bytes behind the end-of-image marker stay unread in the buffer.
    std::vector<uint8_t> jpeg = PeerCompress({});
    // The decoder stops at the end-of-image marker and does not consume what follows it.
    jpeg.insert(jpeg.end(), 100, 0);
    ExpectDecodes(jpeg);
    try {
        decompressor.SetBufferSize(4096);
        FAIL() << "accepted";
    } catch (const vcl::Exception& e) {
        EXPECT_EQ(e.Message(), "Cannot change buffer size while buffer is in use");
    }
    // The refused call has left the size as it was.
    EXPECT_EQ(decompressor.BufferSize(), 512);
}

} // namespace
