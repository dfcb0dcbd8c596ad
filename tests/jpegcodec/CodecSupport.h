// Helpers of the codec tests: the built library, the peer tools, images and files.
#pragma once

#include <vcl/Graphics.h>
#include <tests/support/Files.h>
#include <tests/support/TempDir.h>

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support::jpeg {

// Points the binding at build/bin/gxjpeg.dll, the link the build makes.
void UseBuiltLibrary();

// Runs a tool to its end and returns its standard output; a failure to run or a nonzero exit
// raises std::runtime_error.
std::string RunTool(const std::vector<std::string>& argv);
// The peer tools, from the build's compile definitions; empty when not found.
std::string Cjpeg();
std::string Djpeg();
std::string Rdjpgcom();
std::string Wrjpgcom();

// A decoded PNM (P5 gray or P6 colour) as written by djpeg.
struct Pnm {
    int width = 0, height = 0, channels = 0;
    std::vector<uint8_t> pixels; // r, g, b or gray
};
Pnm ReadPnm(const std::string& path);
void WritePpm(const std::string& path, const vcl::TBitmap& bitmap24);

// Hostile variants of a valid file. Declaring: the frame header's size replaced, so that the
// data covers only a corner. WithScans: a progressive file with empty scans added behind its own,
// count scans in all.
std::vector<uint8_t> Declaring(std::vector<uint8_t> jpeg, int width, int height);
std::vector<uint8_t> WithScans(std::vector<uint8_t> jpeg, int count);

// A 24-bit picture like a desktop: flat panels, a title bar gradient, text-like strokes.
vcl::TBitmap ScreenLike(int width, int height);
// Colour of a pixel of any depth, through the palette for indexed depths.
vcl::TPaletteEntry PixelColour(const vcl::TBitmap& bitmap, int x, int y);
// Mean absolute difference per channel between a bitmap and an RGB PNM of the same size.
double MeanDifference(const vcl::TBitmap& bitmap, const Pnm& pnm);

} // namespace testing_support::jpeg
