// The printer object and the printer set-up dialog.
#pragma once

#include "Components.h"
#include "Graphics.h"
#include "SysUtils.h"

#include <QPageLayout>
#include <QPageSize>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QPainter;
class QPrinter;

namespace vcl {

class EPrinter : public Exception {
    using Exception::Exception;
};

struct TRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// One job with one page at a time, sent to a queue of the print system or written as the next
// numbered PDF file (print-0001.pdf, ...) of the print directory: the home directory, or the
// directory ZELVANE_PRINT_DIR names. Every job stays a file or a job of its own: a job is
// written to a temporary file first and only a finished one is sent or named.
class TPrinter {
  public:
    TPrinter();
    ~TPrinter();

    // The job's name; it carries a file name, so its bytes are the file system's.
    std::string Title;

    // Raises EPrinter "Printing in progress" while a job runs.
    void BeginDoc();
    // Sends the job; an aborted job is dropped instead.
    void EndDoc();
    // Marks the running job aborted; drawing stops at the next band.
    void Abort();
    bool Printing() const { return painter_ != nullptr; }

    // The printable area in device pixels and the device's resolution.
    int PageWidth() const;
    int PageHeight() const;
    int PixelsPerInchX() const;
    int PixelsPerInchY() const;

    // Draws the bitmap scaled into the rectangle in bands, each with the bitmap's own pixels
    // (compressed without loss); between bands the application's pending events are handled and
    // drawing stops once the job is aborted.
    void StretchDraw(const TRect& rect, const TBitmap& bitmap);

    // Where the next job goes: a queue's name, or "" for the numbered PDF files. Without a
    // choice that is the print system's default queue, or the files when it has none;
    // ZELVANE_PRINT_DIR always means the files.
    std::string PrinterName() const;
    // What the set-up chose for the jobs that follow.
    void SetPrinterName(const std::string& queue);
    // Without a choice, the destination's DefaultPageSize.
    QPageSize PageSize() const;
    void SetPageSize(const QPageSize& size) { pageSize_ = size; }
    QPageLayout::Orientation Orientation() const { return orientation_; }
    void SetOrientation(QPageLayout::Orientation orientation) { orientation_ = orientation; }

    QPrinter& Device() { return *printer_; }

  private:
    void SetUpDevice(const std::string& queue);
    void SendJob(const std::string& queue);
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<QPainter> painter_;
    std::optional<std::string> chosenQueue_;
    std::optional<QPageSize> pageSize_;
    QPageLayout::Orientation orientation_ = QPageLayout::Portrait;
    std::string jobQueue_; // where the running job goes ("" for a file)
    std::string jobFile_;  // the running job's temporary file
    std::string jobDir_;   // the print directory of a job written as a file
    bool aborted_ = false;
};

// The program's one printer object.
TPrinter* Printer();

// The print system's queues, by name.
std::vector<std::string> PrinterQueues();
// The directory numbered PDF files are written to.
std::string PrintDirectory();
// The paper of a queue unless it is told another; for the PDF files ("") the locale's.
QPageSize DefaultPageSize(const std::string& queue);

// The platform's printer set-up dialog over the printer object; a common dialog backend set for
// tests answers instead.
class TPrinterSetupDialog : public TComponent {
  public:
    using TComponent::TComponent;
    bool Execute();
};

} // namespace vcl
