/*
 * Turns a printed PDF into values a test can compare. The page data come from pdfinfo's text. For
 * the images of the first page, pdfimages supplies the pixels and encodings, while their places
 * are worked out here by inflating the content streams and following the matrices in them; the two
 * lists are then joined by order. The remaining functions reduce such a list to one picture, one
 * bounding box or a count of differing pixels.
 */
#include "PdfPages.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>

#include <zlib.h>

using testing_support::RunToEnd;

namespace {
// The colon belongs to the match, so "Page size" and "Pages" cannot be confused. From "Pages:   3"
// the result is "3"; a missing line or an empty value gives "".
std::string Field(const std::string& info, const std::string& name) {
    std::istringstream lines(info);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(name + ":", 0) == 0) {
            size_t start = line.find_first_not_of(' ', name.size() + 1);
            return start == std::string::npos ? "" : line.substr(start);
        }
    return "";
}
} // namespace

TPdfJob ReadPdfInfo(const std::string& path) {
    const std::string info = RunToEnd({"pdfinfo", path}, "", {.errorsToOutput = true}).output;
    TPdfJob job;
    job.title = Field(info, "Title");
    job.pages = std::atoi(Field(info, "Pages").c_str());
    // Reading stops after the second number, so "595 x 842 pts (A4)" gives 595 and 842. Without a
    // match the sizes keep their initial values.
    std::sscanf(Field(info, "Page size").c_str(), "%lf x %lf", &job.widthPts, &job.heightPts);
    return job;
}

namespace {
// The page's content streams, inflated; image streams are left out.
std::vector<std::string> ContentStreams(const std::string& pdf) {
    std::vector<std::string> streams;
    for (size_t at = pdf.find("stream"); at != std::string::npos; at = pdf.find("stream", at + 6)) {
        // The search also hits the end of each "endstream", which starts no data.
        if (at >= 3 && pdf.compare(at - 3, 3, "end") == 0) continue;
        const size_t dict = pdf.rfind("<<", at);
        // find returns npos, the largest value, when the key is absent, so the comparison holds
        // only for a key between the dictionary's start and the stream.
        if (dict == std::string::npos || pdf.find("/Subtype /Image", dict) < at) continue;
        size_t start = at + 6;
        if (pdf[start] == '\r') ++start;
        if (pdf[start] == '\n') ++start;
        const size_t end = pdf.find("endstream", start);
        if (end == std::string::npos) break;
        std::string raw = pdf.substr(start, end - start);
        if (pdf.find("/FlateDecode", dict) < at) {
            // The inflated size is not known beforehand. The first guess is twenty times the data
            // but at least 65536 bytes, and it doubles while zlib reports the buffer too small.
            std::string out(std::max<size_t>(raw.size() * 20, 1 << 16), '\0');
            for (;;) {
                uLongf size = out.size();
                const int result =
                    uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                               reinterpret_cast<const Bytef*>(raw.data()), raw.size());
                if (result == Z_BUF_ERROR) {
                    out.resize(out.size() * 2);
                    continue;
                }
                // Data that cannot be inflated become empty and are then dropped by the test for
                // Do below.
                out.resize(result == Z_OK ? size : 0);
                break;
            }
            raw = out;
        }
        // Only content that draws an object is wanted; fonts and other streams normally lack this
        // operator.
        if (raw.find(" Do") != std::string::npos) streams.push_back(raw);
    }
    return streams;
}

struct TMatrix {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
    // This matrix applied first, then the other.
    TMatrix Then(const TMatrix& o) const {
        // Points are row vectors, so the order matters: scaling by 2 and then moving by 10 takes x
        // = 3 to 16, while the reverse order would give 26.
        return {a * o.a + b * o.c, a * o.b + b * o.d,       c * o.a + d * o.c,
                c * o.b + d * o.d, e * o.a + f * o.c + o.e, e * o.b + f * o.d + o.f};
    }
    QPointF Map(double x, double y) const { return {a * x + c * y + e, b * x + d * y + f}; }
};

// Where each image of the content is drawn, in the space below the first matrix (Qt's page
// matrix from device pixels to points).
std::vector<QRectF> ImagePlaces(const std::string& content) {
    std::vector<QRectF> places;
    std::vector<TMatrix> saved;
    TMatrix ctm;
    bool pageMatrixSeen = false;
    std::vector<double> operands;
    std::istringstream tokens(content);
    for (std::string token; tokens >> token;) {
        char* end = nullptr;
        const double number = std::strtod(token.c_str(), &end);
        // A token is an operand only if strtod used all of it; anything else is an operator or a
        // name.
        if (end && *end == 0 && end != token.c_str()) {
            operands.push_back(number);
            continue;
        }
        if (token == "q") {
            saved.push_back(ctm);
        } else if (token == "Q" && !saved.empty()) {
            ctm = saved.back();
            saved.pop_back();
        } else if (token == "cm" && operands.size() >= 6) {
            const double* m = &operands[operands.size() - 6];
            // The first cm of the content is passed over, which keeps the results in the space
            // below it. Later ones apply before the current matrix, as PDF defines it.
            if (pageMatrixSeen) ctm = TMatrix{m[0], m[1], m[2], m[3], m[4], m[5]}.Then(ctm);
            pageMatrixSeen = true;
        } else if (token == "Do") {
            // PDF draws an image into the unit square, so two opposite corners give its box. With
            // "100 0 0 -50 20 80" they land on (20, 80) and (120, 30); normalized puts the
            // negative height right.
            places.push_back(QRectF(ctm.Map(0, 0), ctm.Map(1, 1)).normalized());
        }
        // An operator uses up its operands. Names such as /Im1 are operands themselves and must
        // not clear the numbers before them.
        if (token[0] != '/') operands.clear();
    }
    return places;
}
} // namespace

std::vector<TPdfImage> ReadPdfImages(const std::string& path) {
    std::vector<TPdfImage> images;
    testing_support::TempDir dir;
    RunToEnd({"pdfimages", "-f", "1", "-l", "1", "-png", path, dir / "img"});
    std::istringstream list(
        RunToEnd({"pdfimages", "-f", "1", "-l", "1", "-list", path}, "", {.errorsToOutput = true})
            .output);
    std::string line;
    std::getline(list, line);
    std::getline(list, line); // the heading and its rule
    while (std::getline(list, line)) {
        std::istringstream fields(line);
        std::string page, num, type, width, height, color, comp, bpc, encoding;
        fields >> page >> num >> type >> width >> height >> color >> comp >> bpc >> encoding;
        // Masks are listed too and take numbers of their own, so the file name below uses the
        // listed number and not a count of the images kept.
        if (type != "image") continue;
        char name[32];
        std::snprintf(name, sizeof name, "/img-%03d.png", std::atoi(num.c_str()));
        images.push_back({QImage(QString::fromStdString(dir.Path() + name)), encoding, {}});
    }
    const std::vector<uint8_t> bytes = testing_support::ReadFileBytes(path);
    const std::vector<std::string> contents =
        ContentStreams(std::string(bytes.begin(), bytes.end()));
    const std::vector<QRectF> places =
        contents.empty() ? std::vector<QRectF>{} : ImagePlaces(contents.front());
    // The places are matched to the images by order alone, so unequal counts mean the pairs cannot
    // be relied on. The loop stops at the shorter list.
    EXPECT_EQ(places.size(), images.size()) << "images drawn and images listed in " << path;
    for (size_t i = 0; i < std::min(places.size(), images.size()); ++i)
        images[i].place = places[i];
    return images;
}

// An image of 10 by 4 above one of 8 by 3 gives 10 by 7, with white to the right of the narrower
// one.
QImage StackedImages(const std::vector<TPdfImage>& images) {
    int width = 0, height = 0;
    for (const TPdfImage& image : images) {
        width = std::max(width, image.pixels.width());
        height += image.pixels.height();
    }
    QImage stack(width, height, QImage::Format_RGB32);
    stack.fill(Qt::white);
    int y = 0;
    for (const TPdfImage& image : images) {
        for (int row = 0; row < image.pixels.height(); ++row, ++y)
            for (int x = 0; x < image.pixels.width(); ++x)
                stack.setPixel(x, y, image.pixels.pixel(x, row));
    }
    return stack;
}

QRectF DrawnBox(const std::vector<TPdfImage>& images) {
    // A null rectangle adds nothing to a union, so the box starts as the first image's place and
    // does not reach to the origin.
    QRectF box;
    for (const TPdfImage& image : images)
        box = box.united(image.place);
    return box;
}

// Pictures of different size count as wholly different: 10 by 10 against 10 by 5 gives 100.
// Otherwise only the colour is compared, with the alpha byte masked off.
int DifferingPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return std::max(a.width() * a.height(), b.width() * b.height());
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if ((a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF)) ++n;
    return n;
}
