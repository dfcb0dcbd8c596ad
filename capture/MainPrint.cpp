// Printing the preview or every stored image, aborting a job, and the printer set-up.
#include "Config.h"
#include "Main.h"

#include <vcl/Dialogs.h>
#include <vcl/Printers.h>

#include <algorithm>
#include <cmath>

using namespace vcl;

namespace {
// Cuts toward zero; sizes far beyond any page are held where sums cannot overflow.
int32_t TruncToPixels(float value) {
    // 2^28 is exact in a float and leaves room in 32 bits: even a side held at this limit can be
    // centred and added to its corner without overflow.
    constexpr float Limit = 1 << 28;
    // NaN has to be caught before the clamp, which would let it through to an integer cast with no
    // defined result. A picture of 0 x 0 pixels would give one, as 0 / 0.
    if (std::isnan(value)) return 0;
    return static_cast<int32_t>(std::trunc(std::clamp(value, -Limit, Limit)));
}

// Shows the abort panel at once and hides it again however the printing ends.
class TAbortPanelShown {
  public:
    // The repaint is immediate because the printing that follows keeps the message loop from
    // painting the panel in time. The panel is borrowed, not owned, and must outlive this object.
    explicit TAbortPanelShown(TPanel* panel) : panel_(panel) {
        panel_->show();
        panel_->repaint();
    }
    ~TAbortPanelShown() { panel_->hide(); }
    TAbortPanelShown(const TAbortPanelShown&) = delete;
    TAbortPanelShown& operator=(const TAbortPanelShown&) = delete;

  private:
    TPanel* panel_;
};
} // namespace

// Prints the preview's picture as a print job of its own. Callers clear PrintAbortRequested
// beforehand; while it is set, no job is opened.
void TMainForm::PrintImage() {
    if (PrintAbortRequested) return;
    TBitmap* bitmap = PreviewBitmap();
    if (!bitmap) return;
    TPrinter& printer = *Printer();
    printer.Title = "DAXO: " + ExtractFileName(FileListBox1->FileName());
    // Stands outside the try block: if opening the job fails, there is none to abort, and the
    // exception goes straight to the caller.
    printer.BeginDoc();
    try {
        const float W = static_cast<float>(bitmap->Width());
        const float H = static_cast<float>(bitmap->Height());
        const float ratio = H / W;
        const float heightInInches = Settings.PrintedWidth * ratio;
        // PrintedWidth is in inches and the height follows from the picture's proportions. With
        // 800 x 600 pixels, a width of 4 and 300 pixels per inch both ways, the ratio is 0.75, the
        // height 3 inches and the result 1200 x 900. Each axis uses its own resolution, so unequal
        // ones do not distort the picture.
        const float PixH = static_cast<float>(printer.PixelsPerInchY()) * heightInInches;
        const float PixW = static_cast<float>(printer.PixelsPerInchX()) * Settings.PrintedWidth;
        TRect rect;
        // On a page of 2400 x 3000, a 1200 x 900 picture gets Left 600 and Top 1050. One larger
        // than the page gets a negative corner and overhangs both sides about equally.
        if (Settings.CenterOnPage) {
            rect.Top = (printer.PageHeight() - TruncToPixels(PixH)) / 2;
            rect.Left = (printer.PageWidth() - TruncToPixels(PixW)) / 2;
        }
        rect.Right = rect.Left + TruncToPixels(PixW);
        rect.Bottom = rect.Top + TruncToPixels(PixH);
        printer.StretchDraw(rect, *bitmap);
    } catch (...) {
        // A job left open would make every later print fail with "Printing in progress".
        printer.Abort();
        printer.EndDoc();
        throw;
    }
    printer.EndDoc();
}

void TMainForm::PrintButtonClick(TObject*) {
    if (!PreviewBitmap()) return;
    // Cleared before the panel appears, since a click on the panel sets it; clearing it later
    // could lose that click.
    PrintAbortRequested = false;
    TAbortPanelShown panel(abortprinting);
    if (!PrintAbortRequested) PrintImage();
}

void TMainForm::PrintAllImageFilesItemClick(TObject* Sender) {
    ClearPreview();
    if (FileListBox1->Count() == 0) return;
    // A null Sender skips the question, so code can start the command without asking.
    if (Sender && MessageDlg("Print all image files?", mtConfirmation, mbYesNo, 0) != mrYes) return;
    repaint();
    image2->hide();
    PrintAbortRequested = false;
    {
        TAbortPanelShown panel(abortprinting);
        const int n = FileListBox1->Count();
        for (int i = 1; i <= n; ++i) {
            if (PrintAbortRequested) break;
            // Selecting walks the list visibly without previewing each file twice.
            FileListBox1->SelectItem(i - 1);
            try {
                // PrintImage prints whatever the preview holds, so the load comes first; if it
                // throws, the print is skipped too and the previous picture is not printed again
                // under this file's name.
                image2->Picture().LoadFromFile(FileListBox1->FileName());
                PrintImage();
            } catch (...) {
                // An unreadable file or a printer error skips this file only.
            }
        }
    }
    // Emptied before it is shown again, so the last printed picture does not flash up.
    ClearPreview();
    image2->show();
}

void TMainForm::AbortPrintingItemClick(TObject*) {
    // The flag stops the loop over all files, while Abort ends only the job now open. It stays set
    // until the next print command clears it.
    PrintAbortRequested = true;
    if (Printer()->Printing()) Printer()->Abort();
}

void TMainForm::PrinterSetupItemClick(TObject*) {
    PrinterSetupDialog1->Execute();
}

void TMainForm::WirePrintCommands() {
    // Created here because PrinterSetupItemClick uses the dialog without a null check; wiring has
    // to run before that command can.
    PrinterSetupDialog1 = new TPrinterSetupDialog(this);
    OnClick(PrintItem, this, &TMainForm::PrintButtonClick);
    OnClick(PrintButton, this, &TMainForm::PrintButtonClick);
    OnClick(PrintAllImageFilesItem, this, &TMainForm::PrintAllImageFilesItemClick);
    OnClick(SpeedButton8, this, &TMainForm::PrintAllImageFilesItemClick);
    OnClick(AbortPrintingItem, this, &TMainForm::AbortPrintingItemClick);
    OnClick(SpeedButton3, this, &TMainForm::AbortPrintingItemClick);
    OnClick(PrinterSetupItem, this, &TMainForm::PrinterSetupItemClick);
    OnClick(SpeedButton2, this, &TMainForm::PrinterSetupItemClick);
    OnClick(PageSetupItem, this, &TMainForm::PageSetupItemClick);
    OnClick(SpeedButton1, this, &TMainForm::PageSetupItemClick);
    abortprinting->OnClick = [this](TObject* s) { AbortPrintingItemClick(s); };
}
