#include "Printers.h"

#include "Forms.h"
#include "SysUtils.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <cups/cups.h>

#include <algorithm>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace vcl {

namespace {
// Rows of the page drawn between two turns of the abort procedure.
constexpr int BandHeight = 256;

bool FilesOnly() {
    const char* dir = std::getenv("ZELVANE_PRINT_DIR");
    return dir && *dir;
}

// A new empty file from the pattern ("XXXXXX" then the suffix), made only for this job.
std::string ReserveFile(std::string pattern, int suffixLength) {
    const int fd = ::mkstemps(pattern.data(), suffixLength);
    if (fd < 0) return {};
    ::close(fd);
    return pattern;
}

// mkstemps made the file for its owner alone; a finished job is a file like any other.
void ShareAsUsual(const std::string& path) {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(path.c_str(), 0666 & ~mask);
}

// The next free print-NNNN.pdf in the directory.
std::string NextJobName(const std::string& dir) {
    for (int n = 1;; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "/print-%04d.pdf", n);
        if (!FileExists(dir + name) && !DirectoryExists(dir + name)) return dir + name;
    }
}
} // namespace

std::string PrintDirectory() {
    if (FilesOnly()) return std::getenv("ZELVANE_PRINT_DIR");
    return QFile::encodeName(QDir::homePath()).toStdString();
}

std::vector<std::string> PrinterQueues() {
    std::vector<std::string> queues;
    for (const QString& name : QPrinterInfo::availablePrinterNames())
        queues.push_back(name.toStdString());
    return queues;
}

QPageSize DefaultPageSize(const std::string& queue) {
    if (!queue.empty()) {
        const QPageSize own =
            QPrinterInfo::printerInfo(QString::fromStdString(queue)).defaultPageSize();
        if (own.isValid()) return own;
    }
    return QPageSize(QLocale().measurementSystem() == QLocale::ImperialUSSystem ? QPageSize::Letter
                                                                                : QPageSize::A4);
}

TPrinter::TPrinter() : printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {}

TPrinter::~TPrinter() = default;

std::string TPrinter::PrinterName() const {
    if (FilesOnly()) return {};
    if (chosenQueue_) return *chosenQueue_;
    return QPrinterInfo::defaultPrinterName().toStdString();
}

void TPrinter::SetPrinterName(const std::string& queue) {
    chosenQueue_ = queue;
}

QPageSize TPrinter::PageSize() const {
    return pageSize_ ? *pageSize_ : DefaultPageSize(PrinterName());
}

void TPrinter::SetUpDevice(const std::string& queue) {
    if (queue.empty()) {
        printer_->setOutputFormat(QPrinter::PdfFormat);
    } else {
        printer_->setOutputFormat(QPrinter::NativeFormat);
        printer_->setPrinterName(QString::fromStdString(queue));
        if (printer_->outputFormat() != QPrinter::NativeFormat ||
            printer_->printerName().toStdString() != queue)
            throw EPrinter("Printer selected is not valid");
    }
    // Setting the size again also takes the queue's printable margins.
    printer_->setPageSize(PageSize());
    printer_->setPageOrientation(orientation_);
    // The whole sheet is the printable area of a file.
    if (queue.empty()) printer_->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
}

void TPrinter::BeginDoc() {
    if (Printing()) throw EPrinter("Printing in progress");
    aborted_ = false;
    jobQueue_ = PrinterName();
    SetUpDevice(jobQueue_);
    // Qt sends nothing itself: a job with a file name is only written, and sent by EndDoc.
    // The queue's file has no .pdf suffix, which would make Qt leave the queue's settings.
    if (jobQueue_.empty()) {
        jobDir_ = PrintDirectory();
        jobFile_ = ReserveFile(jobDir_ + "/.~print-XXXXXX.pdf", 4);
    } else {
        jobFile_ = ReserveFile(
            QFile::encodeName(QDir::tempPath()).toStdString() + "/zelvane-job-XXXXXX", 0);
    }
    if (jobFile_.empty())
        throw EPrinter("Unable to write print file in " +
                       (jobQueue_.empty() ? jobDir_ : QDir::tempPath().toStdString()));
    printer_->setOutputFileName(QFile::decodeName(jobFile_.c_str()));
    printer_->setDocName(QFile::decodeName(Title.c_str()));
    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(printer_.get())) {
        DeleteFile(std::exchange(jobFile_, {}));
        throw EPrinter("Printer selected is not valid");
    }
    // The picture's own pixels: without the hint Qt stores pictures as JPEG.
    painter->setRenderHint(QPainter::LosslessImageRendering);
    painter_ = std::move(painter);
}

void TPrinter::EndDoc() {
    if (!Printing()) throw EPrinter("Printer is not currently printing");
    const bool written = painter_->end();
    painter_.reset();
    const std::string file = std::exchange(jobFile_, {});
    if (aborted_ || !written) {
        DeleteFile(file);
        if (!aborted_) throw EPrinter("Unable to write print file " + file);
        return;
    }
    if (!jobQueue_.empty()) {
        SendJob(file);
        return;
    }
    ShareAsUsual(file);
    // A name taken meanwhile is never replaced: the next one is tried.
    for (int tries = 0; tries < 100; ++tries)
        if (RenameFile(file, NextJobName(jobDir_))) return;
    DeleteFile(file);
    throw EPrinter("Unable to write print file in " + jobDir_);
}

void TPrinter::SendJob(const std::string& file) {
    cups_option_t* options = nullptr;
    int count = cupsAddOption("media", printer_->pageLayout().pageSize().key().toUtf8().constData(),
                              0, &options);
    if (printer_->pageLayout().orientation() == QPageLayout::Landscape)
        count = cupsAddOption("landscape", "", count, &options);
    const int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, jobQueue_.c_str(), file.c_str(),
                                   Title.c_str(), count, options);
    cupsFreeOptions(count, options);
    DeleteFile(file);
    if (job == 0)
        throw EPrinter("Unable to send the job to printer " + jobQueue_ + ": " +
                       cupsLastErrorString());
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

} // namespace vcl
