#include "Printers.h"

#include "Forms.h"
#include "StdDialogs.h"
#include "Text.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <cstdlib>
#include <unistd.h>

namespace vcl {

namespace {
// Rows of the page drawn between two turns of the abort procedure.
constexpr int BandHeight = 256;

std::string PrintDirectory() {
    if (const char* dir = std::getenv("ZELVANE_PRINT_DIR"); dir && *dir) return dir;
    return QDir::homePath().toStdString();
}

// The next free print-NNNN.pdf in the directory.
QString NextJobName(const QDir& dir) {
    for (int n = 1;; ++n) {
        QString name = QString("print-%1.pdf").arg(n, 4, 10, QChar('0'));
        if (!dir.exists(name)) return dir.filePath(name);
    }
}
} // namespace

TPrinter::TPrinter() : printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {}

TPrinter::~TPrinter() = default;

bool TPrinter::ToDirectory() const {
    if (std::getenv("ZELVANE_PRINT_DIR") && *std::getenv("ZELVANE_PRINT_DIR")) return true;
    // A file chosen in the set-up dialog is the user's; otherwise no printer means a PDF file.
    return printer_->outputFileName().isEmpty() && QPrinterInfo::availablePrinterNames().isEmpty();
}

void TPrinter::BeginDoc() {
    if (Printing()) throw EPrinter("Printing in progress");
    aborted_ = false;
    jobFile_.clear();
    if (ToDirectory()) {
        jobDir_ = PrintDirectory();
        jobFile_ = jobDir_ + "/.~print-" + std::to_string(::getpid()) + ".pdf";
        printer_->setOutputFormat(QPrinter::PdfFormat);
        printer_->setOutputFileName(QString::fromStdString(jobFile_));
        // The whole sheet is the printable area of a file.
        printer_->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    }
    printer_->setDocName(FromAnsi(Title));
    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(printer_.get())) {
        if (!jobFile_.empty()) printer_->setOutputFileName(QString());
        throw EPrinter("Printer selected is not valid");
    }
    painter_ = std::move(painter);
}

void TPrinter::EndDoc() {
    if (!Printing()) throw EPrinter("Printer is not currently printing");
    if (aborted_) printer_->abort();
    painter_->end();
    painter_.reset();
    if (jobFile_.empty()) return;
    printer_->setOutputFileName(QString());
    QFile job(QString::fromStdString(jobFile_));
    if (aborted_) {
        job.remove();
        return;
    }
    QDir dir(QString::fromStdString(jobDir_));
    // QFile::rename never replaces a file: a name taken meanwhile is tried again.
    for (int tries = 0; tries < 100; ++tries)
        if (job.rename(NextJobName(dir))) return;
    job.remove();
    throw EPrinter("Unable to write print file in " + jobDir_);
}

void TPrinter::Abort() {
    if (Printing()) aborted_ = true;
}

int TPrinter::PageWidth() const {
    return printer_->pageRect(QPrinter::DevicePixel).toRect().width();
}
int TPrinter::PageHeight() const {
    return printer_->pageRect(QPrinter::DevicePixel).toRect().height();
}
int TPrinter::PixelsPerInchX() const {
    return printer_->logicalDpiX();
}
int TPrinter::PixelsPerInchY() const {
    return printer_->logicalDpiY();
}

void TPrinter::StretchDraw(const TRect& rect, const TBitmap& bitmap) {
    if (!Printing()) throw EPrinter("Printer is not currently printing");
    // A copy: handlers run between bands and may replace the bitmap.
    const QImage image = bitmap.ToImage();
    const int w = rect.Right - rect.Left, h = rect.Bottom - rect.Top;
    if (image.isNull() || w <= 0 || h <= 0) return;
    // Whole rows of the picture per band: a band of part rows would be drawn misplaced.
    const int rows = image.height();
    const double linesPerRow = static_cast<double>(h) / rows;
    const int bandRows = std::max(1, static_cast<int>(BandHeight / linesPerRow));
    for (int row = 0; row < rows && !aborted_; row += bandRows) {
        const int end = std::min(rows, row + bandRows);
        const QRectF target(rect.Left, rect.Top + row * linesPerRow, w, (end - row) * linesPerRow);
        painter_->drawImage(target, image, QRectF(0, row, image.width(), end - row));
        // The abort procedure: the printing system asks between bands whether to go on.
        Application->ProcessMessages();
    }
}

TPrinter* Printer() {
    // Never destroyed: a static destructor would run after the application is gone.
    static TPrinter* printer = new TPrinter;
    return printer;
}

bool TPrinterSetupDialog::Execute() {
    if (TCommonDialogBackend* backend = CommonDialogBackend()) return backend->Execute(*this);
    QPrintDialog dialog(&Printer()->Device(), QApplication::activeWindow());
    dialog.setWindowTitle("Print Setup");
    return dialog.exec() == QDialog::Accepted;
}

} // namespace vcl
