// The JPEG picture class inside TPicture; its own process, since the first load makes the
// default decompressor for the rest of the run.
#include "CodecSupport.h"

#include <jpegcodec/gxljpeg.h>

#include <win/DeviceCaps.h>

#include <gtest/gtest.h>

using namespace testing_support;
using namespace testing_support::jpeg;

namespace {

// Runs the JPEG class directly and inside TPicture, on files from the libjpeg tools and on files
// it saves itself. SetUp registers the format and presents a true-colour display; the tests then
// work in a temporary directory of their own. DefaultDecompressor and DefaultCompressor outlive a
// test, so what one test loads or hooks onto them reaches the next. The load test therefore has to
// run before anything else in the process loads a JPEG.
class Picture : public ::testing::Test {
  protected:
    void SetUp() override {
        if (Cjpeg().empty() || Wrjpgcom().empty()) GTEST_SKIP() << "libjpeg-turbo-progs missing";
        UseBuiltLibrary();
        RegisterJPEGFormat();
        RegisterJPEGFormat(); // a second registration changes nothing
        win::DisplayCaps caps;
        win::SetDisplayCapsOverride(&caps); // true colour
    }
    void TearDown() override { win::SetDisplayCapsOverride(nullptr); }
    std::string PeerFile(const std::string& name, const std::vector<std::string>& options) {
        WritePpm(dir / "source.ppm", ScreenLike(64, 48));
        std::vector<std::string> argv = {Cjpeg()};
        argv.insert(argv.end(), options.begin(), options.end());
        argv.insert(argv.end(), {"-outfile", dir / name, dir / "source.ppm"});
        RunTool(argv);
        return dir / name;
    }
    // wrjpgcom prints the commented JPEG to standard output, so the result is caught in memory and
    // written over the input only after the tool has ended.
    void AddComment(const std::string& file, const std::string& comment) {
        std::string out = RunTool({Wrjpgcom(), "-comment", comment, file});
        WriteFileBytes(file, {out.begin(), out.end()});
    }
    TempDir dir;
};

TEST_F(Picture, LoadsJpgFilesThroughTheDefaultDecompressor) {
    EXPECT_EQ(vcl::TPicture::FileFormatDescription("jpg"), "JPEG Image");
    // The upper-case extension has to find the same format as "jpg".
    const std::string file = PeerFile("Peer.JPG", {});
    AddComment(file, "from cjpeg");
    ASSERT_EQ(DefaultDecompressor, nullptr);

    vcl::TPicture picture;
    picture.LoadFromFile(file);
    ASSERT_NE(DefaultDecompressor, nullptr); // made for the load, kept for later ones
    auto* loaded = dynamic_cast<TJPEGBitmap*>(picture.Graphic());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->LoadDecompressor(), DefaultDecompressor);
    EXPECT_EQ(picture.Width(), 64);
    EXPECT_EQ(picture.Height(), 48);
    EXPECT_EQ(picture.Bitmap()->PixelBits(), 24);
    EXPECT_TRUE(picture.Bitmap()->Palette().empty());

    TJPEGStreamDecompressor* first = DefaultDecompressor;
    std::string comment;
    first->OnJPEGComment = [&](TJPEGBase*, const char* text) { comment = text; };
    vcl::TPicture again;
    again.LoadFromFile(file);
    EXPECT_EQ(DefaultDecompressor, first);
    EXPECT_EQ(comment, "from cjpeg");
    // The handler refers to the local comment while the decompressor lives on, so it must be
    // cleared before the test returns.
    first->OnJPEGComment = nullptr;

    // An empty file fails and the picture keeps what it held.
    WriteFileBytes(dir / "empty.jpg", {});
    try {
        picture.LoadFromFile(dir / "empty.jpg");
        FAIL() << "loaded";
    } catch (const vcl::Exception& e) {
        EXPECT_EQ(e.Message(), "Premature end of input file");
    }
    EXPECT_EQ(picture.Width(), 64);
    EXPECT_FALSE(picture.Empty());
    TJPEGBitmap bitmap;
    bitmap.Assign(*picture.Bitmap());
    EXPECT_THROW(bitmap.LoadFromFile(dir / "empty.jpg"), vcl::Exception);
    EXPECT_EQ(bitmap.Width(), 64);
}

TEST_F(Picture, SaveToFileChoosesTheFormatByExtension) {
    TJPEGBitmap bitmap;
    bitmap.Assign(ScreenLike(40, 30));
    for (const std::string name :
         {"a.jpg", "b.JPG", "c.Jpg", "d.jpeg", "e.bmp", "f", "g.jpg.bmp"}) {
        SCOPED_TRACE(name);
        bitmap.SaveToFile(dir / name);
        std::vector<uint8_t> data = ReadFileBytes(dir / name);
        ASSERT_GE(data.size(), 2u);
        // Only a final ".jpg", in any case, counts: "d.jpeg" ends in "jpeg" and "g.jpg.bmp" in
        // ".bmp", so both are BMP. The length test comes first because size() - 4 would wrap
        // around for "f" and make substr throw.
        bool jpeg = name.size() > 4 && vcl::SameText(name.substr(name.size() - 4), ".jpg");
        if (jpeg) {
            EXPECT_EQ(data[0], 0xFF);
            EXPECT_EQ(data[1], 0xD8);
        } else {
            EXPECT_EQ(data[0], 'B');
            EXPECT_EQ(data[1], 'M');
        }
        // A flag left on by a BMP save would turn the stream save after the loop into BMP too.
        EXPECT_FALSE(bitmap.SaveAsBitmap());
    }
    EXPECT_EQ(bitmap.SaveCompressor(), DefaultCompressor);
    // After a BMP save, saving to a stream writes JPEG again.
    vcl::TMemoryStream stream;
    bitmap.SaveToStream(stream);
    EXPECT_EQ(stream.Data()[0], 0xFF);

    // A saved JPEG loads back as a picture.
    vcl::TPicture picture;
    picture.LoadFromFile(dir / "b.JPG");
    EXPECT_EQ(picture.Width(), 40);

    // A failed save leaves the existing file as it was.
    WriteFileBytes(dir / "keep.jpg", {'o', 'l', 'd'});
    TJPEGBitmap empty;
    // A bitmap with no image cannot be saved; a save that emptied the target before finding that
    // out would lose "old".
    EXPECT_THROW(empty.SaveToFile(dir / "keep.jpg"), vcl::Exception);
    EXPECT_EQ(ReadFileBytes(dir / "keep.jpg"), (std::vector<uint8_t>{'o', 'l', 'd'}));
}

} // namespace
