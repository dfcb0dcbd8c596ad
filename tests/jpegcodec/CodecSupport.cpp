/*
 * Test images are drawn, written and scored here, and JPEG data is edited byte by byte, so that
 * the codec can be measured against separate programs. A test usually draws with ScreenLike, hands
 * the picture to a peer encoder through WritePpm or to the codec itself, runs the peer decoder
 * with RunTool, loads its output with ReadPnm and judges it with MeanDifference. PixelColour is
 * the common way to read a bitmap, whatever its depth. Bad input raises std::runtime_error, so a
 * broken fixture ends the test instead of comparing wrong data.
 */
#include "CodecSupport.h"

#include <jpegcodec/JPEGLibraryBinding.h>
#include <tests/support/Program.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace testing_support::jpeg {

void UseBuiltLibrary() {
    SetJPEGLibraryFileForTesting(BinDir() + "/gxjpeg.dll");
}

std::string RunTool(const std::vector<std::string>& argv) {
    Finished run = RunToEnd(argv);
    if (run.status != 0) throw std::runtime_error(argv[0] + " failed");
    return run.output;
}

std::string Cjpeg() {
    return ZELVANE_CJPEG;
}
std::string Djpeg() {
    return ZELVANE_DJPEG;
}
std::string Rdjpgcom() {
    return ZELVANE_RDJPGCOM;
}
std::string Wrjpgcom() {
    return ZELVANE_WRJPGCOM;
}

Pnm ReadPnm(const std::string& path) {
    std::vector<uint8_t> data = ReadFileBytes(path);
    Pnm pnm;
    size_t pos = 2;
    // Reads one header number and leaves pos on the byte behind its last digit: "P6\n97 61\n255\n"
    // yields 97, 61 and 255 in three calls.
    auto number = [&] {
        while (pos < data.size() && std::isspace(data[pos]))
            ++pos;
        int v = 0;
        while (pos < data.size() && std::isdigit(data[pos]))
            v = v * 10 + (data[pos++] - '0');
        return v;
    };
    if (data.size() < 2 || data[0] != 'P' || (data[1] != '5' && data[1] != '6'))
        throw std::runtime_error("not a PNM: " + path);
    pnm.channels = data[1] == '6' ? 3 : 1;
    pnm.width = number();
    pnm.height = number();
    number(); // maximum value, 255
    // Exactly one white-space byte ends the header. Skipping more would eat pixels, since a first
    // sample of 32 or 10 looks like white space.
    ++pos;
    pnm.pixels.assign(data.begin() + static_cast<std::ptrdiff_t>(pos), data.end());
    if (pnm.pixels.size() != static_cast<size_t>(pnm.width) * pnm.height * pnm.channels)
        throw std::runtime_error("short PNM: " + path);
    return pnm;
}

void WritePpm(const std::string& path, const vcl::TBitmap& bitmap) {
    std::string head =
        "P6\n" + std::to_string(bitmap.Width()) + " " + std::to_string(bitmap.Height()) + "\n255\n";
    std::vector<uint8_t> data(head.begin(), head.end());
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x) {
            vcl::TPaletteEntry c = PixelColour(bitmap, x, y);
            data.insert(data.end(), {c.Red, c.Green, c.Blue});
        }
    WriteFileBytes(path, data);
}

vcl::TBitmap ScreenLike(int width, int height) {
    vcl::TBitmap bmp(width, height, 24);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = bmp.ScanLine(y);
        for (int x = 0; x < width; ++x) {
            uint8_t b, g, r;
            if (y < height / 12) { // title bar: blue gradient
                r = static_cast<uint8_t>(20 + 100 * x / width);
                g = static_cast<uint8_t>(40 + 120 * x / width);
                b = 200;
            } else if (x < width / 5) { // side panel
                r = 60, g = 60, b = 70;
            } else { // a window with lines of "text"
                // Strokes fill three rows of every 18, with a gap of five columns in every 35 and
                // a margin of 17 columns in every 97.
                bool stroke = (y / 3) % 6 == 0 && (x / 5) % 7 != 0 && x % 97 < 80;
                r = g = b = stroke ? 30 : 240;
                // Squares of 64 pixels override the strokes: in a 97 x 61 picture, columns 19 to
                // 63 below the title bar are all this colour.
                if ((x / 64 + y / 64) % 5 == 0) r = 220, g = 80, b = 40; // an icon or picture
            }
            // A row takes four bytes a pixel in blue, green, red order, although the bitmap is
            // created with depth 24.
            row[4 * x] = b;
            row[4 * x + 1] = g;
            row[4 * x + 2] = r;
        }
    }
    return bmp;
}

vcl::TPaletteEntry PixelColour(const vcl::TBitmap& bitmap, int x, int y) {
    QRgb c = bitmap.Image().pixel(x, y);
    return {static_cast<uint8_t>(qRed(c)), static_cast<uint8_t>(qGreen(c)),
            static_cast<uint8_t>(qBlue(c))};
}

double MeanDifference(const vcl::TBitmap& bitmap, const Pnm& pnm) {
    if (pnm.width != bitmap.Width() || pnm.height != bitmap.Height() || pnm.channels != 3)
        throw std::runtime_error("size mismatch");
    double sum = 0;
    for (int y = 0; y < pnm.height; ++y)
        for (int x = 0; x < pnm.width; ++x) {
            vcl::TPaletteEntry c = PixelColour(bitmap, x, y);
            const uint8_t* p = &pnm.pixels[(static_cast<size_t>(y) * pnm.width + x) * 3];
            sum += std::abs(c.Red - p[0]) + std::abs(c.Green - p[1]) + std::abs(c.Blue - p[2]);
        }
    // The average runs over all samples: red off by 6 everywhere with green and blue exact gives
    // 2.0.
    return sum / (3.0 * pnm.width * pnm.height);
}

std::vector<uint8_t> Declaring(std::vector<uint8_t> jpeg, int width, int height) {
    for (size_t i = 2; i + 9 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
            // Behind the marker come two length bytes and the precision, then height and width,
            // high byte first: 65500 is stored as FF DC.
            jpeg[i + 5] = static_cast<uint8_t>(height >> 8), jpeg[i + 6] = height & 0xFF;
            jpeg[i + 7] = static_cast<uint8_t>(width >> 8), jpeg[i + 8] = width & 0xFF;
            return jpeg;
        }
    throw std::runtime_error("no frame header");
}

std::vector<uint8_t> WithScans(std::vector<uint8_t> jpeg, int count) {
    int scans = 0;
    // Coded image data cannot fake a match, because an FF byte in it is followed by a stuffed 00.
    for (size_t i = 0; i + 1 < jpeg.size(); ++i)
        scans += jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA;
    // A DC scan of the first component: the header and no data.
    const std::vector<uint8_t> empty = {0xFF, 0xDA, 0, 8, 1, 1, 0, 0, 0, 0};
    jpeg.resize(jpeg.size() - 2); // the end-of-image marker goes behind them
    for (; scans < count; ++scans)
        jpeg.insert(jpeg.end(), empty.begin(), empty.end());
    jpeg.insert(jpeg.end(), {0xFF, 0xD9});
    return jpeg;
}

} // namespace testing_support::jpeg
