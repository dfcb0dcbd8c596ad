// What a printed PDF file holds, read with poppler's pdfinfo and pdftoppm.
#pragma once

#include <string>

struct TPdfJob {
    std::string title;
    int pages = 0;
    double widthPts = 0, heightPts = 0; // the first page
};
TPdfJob ReadPdfInfo(const std::string& path);

// The box of non-white pixels of the first page rendered at dpi; empty (width 0) for a blank page.
struct TInkBox {
    int left = 0, top = 0, width = 0, height = 0;
    int pageWidth = 0, pageHeight = 0;
};
TInkBox ReadInkBox(const std::string& path, int dpi);
