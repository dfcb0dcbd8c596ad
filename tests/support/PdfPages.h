// What a printed PDF file holds, read with poppler's pdfinfo and pdfimages.
#pragma once

#include <QImage>
#include <QRectF>

#include <string>
#include <vector>

struct TPdfJob {
    std::string title;
    int pages = 0;
    double widthPts = 0, heightPts = 0; // the first page
};
TPdfJob ReadPdfInfo(const std::string& path);

// An image of the first page in the order drawn: its pixels as stored in the file, how they are
// encoded ("image" is lossless, "jpeg" is not) and where it is drawn, in the device pixels of
// the printer that wrote the file (Qt's page matrix undone).
struct TPdfImage {
    QImage pixels;
    std::string encoding;
    QRectF place;
};
std::vector<TPdfImage> ReadPdfImages(const std::string& path);

// The images of the page stacked in the order drawn: the picture that bands make up.
QImage StackedImages(const std::vector<TPdfImage>& images);
// The box all images are drawn in.
QRectF DrawnBox(const std::vector<TPdfImage>& images);
// Pixels whose colour differs between two pictures (all of them when the sizes differ).
int DifferingPixels(const QImage& a, const QImage& b);
