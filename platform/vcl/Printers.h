// The printer object and the printer set-up dialog.
#pragma once

#include "Components.h"
#include "Graphics.h"
#include "SysUtils.h"

#include <memory>
#include <string>

class QPainter;
class QPrinter;

namespace vcl {

class EPrinter : public Exception {
    using Exception::Exception;
};

struct TRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// One job with one page at a time. Without a printer, or when ZELVANE_PRINT_DIR names a
// directory, each job becomes the next numbered PDF file (print-0001.pdf, ...) there; without a
// printer and that variable the directory is the home directory.
class TPrinter {
  public:
    TPrinter();
    ~TPrinter();

    std::string Title;

    // Raises EPrinter "Printing in progress" while a job runs.
    void BeginDoc();
    // Sends the job; an aborted job is dropped instead.
    void EndDoc();
    // Marks the running job aborted; drawing stops at the next band.
    void Abort();
    bool Printing() const { return painter_ != nullptr; }
    bool Aborted() const { return aborted_; }

    // The printable area in device pixels and the device's resolution.
    int PageWidth() const;
    int PageHeight() const;
    int PixelsPerInchX() const;
    int PixelsPerInchY() const;

    // Draws the bitmap scaled into the rectangle in bands; between bands the application's
    // pending events are handled and drawing stops once the job is aborted.
    void StretchDraw(const TRect& rect, const TBitmap& bitmap);

    QPrinter& Device() { return *printer_; }

  private:
    bool ToDirectory() const;
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<QPainter> painter_;
    std::string jobFile_; // the temporary PDF of a job written to a directory
    std::string jobDir_;
    bool aborted_ = false;
};

// The program's one printer object.
TPrinter* Printer();

// The platform's printer set-up dialog over the printer object; a common dialog backend set for
// tests answers instead.
class TPrinterSetupDialog : public TComponent {
  public:
    using TComponent::TComponent;
    bool Execute();
};

} // namespace vcl
