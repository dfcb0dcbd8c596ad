/*
 * Reads printed PDF files back by running poppler's command line tools through a shell and parsing
 * what they leave. The job data comes from labelled lines in the text of pdfinfo; the ink box
 * comes from a page that pdftoppm renders into a temporary directory, scanned pixel by pixel.
 * Paths stand in single quotes in both commands, so a path must not hold one itself.
 */
#include "PdfPages.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace {
std::string Run(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    pclose(pipe);
    return out;
}

std::string Field(const std::string& info, const std::string& name) {
    std::istringstream lines(info);
    // The label must start the line and be followed by a colon, so "Page size" does not match
    // "Pages".
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(name + ":", 0) == 0) {
            size_t start = line.find_first_not_of(' ', name.size() + 1);
            return start == std::string::npos ? "" : line.substr(start);
        }
    return "";
}
} // namespace

TPdfJob ReadPdfInfo(const std::string& path) {
    const std::string info = Run("pdfinfo '" + path + "' 2>&1");
    TPdfJob job;
    job.title = Field(info, "Title");
    job.pages = std::atoi(Field(info, "Pages").c_str());
    // A missing field is an empty string, which leaves both sizes at 0.
    std::sscanf(Field(info, "Page size").c_str(), "%lf x %lf", &job.widthPts, &job.heightPts);
    return job;
}

TInkBox ReadInkBox(const std::string& path, int dpi) {
    testing_support::TempDir dir;
    Run("pdftoppm -f 1 -l 1 -singlefile -r " + std::to_string(dpi) + " '" + path + "' '" +
        dir.Path() + "/page'");
    std::vector<uint8_t> ppm = testing_support::ReadFileBytes(dir.Path() + "/page.ppm");
    TInkBox box;
    int maxValue = 0, offset = 0;
    // The %n stores the length of the header and does not count towards the 3 conversions; one
    // whitespace byte then separates the header from the pixels.
    if (ppm.size() < 2 || std::sscanf(reinterpret_cast<const char*>(ppm.data()), "P6 %d %d %d%n",
                                      &box.pageWidth, &box.pageHeight, &maxValue, &offset) != 3) {
        ADD_FAILURE() << "no page rendered from " << path;
        return box;
    }
    const uint8_t* pixels = ppm.data() + offset + 1;
    // Starts inside out, so the first ink pixel sets all four bounds; right stays -1 on a blank
    // page.
    int left = box.pageWidth, top = box.pageHeight, right = -1, bottom = -1;
    for (int y = 0; y < box.pageHeight; ++y)
        for (int x = 0; x < box.pageWidth; ++x) {
            const uint8_t* p = pixels + 3 * (static_cast<size_t>(y) * box.pageWidth + x);
            if (p[0] > 240 && p[1] > 240 && p[2] > 240) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    // Both bounds are inclusive: ink in columns 10 to 19 is 19 - 10 + 1 = 10 wide.
    if (right >= 0)
        box = {left, top, right - left + 1, bottom - top + 1, box.pageWidth, box.pageHeight};
    return box;
}
