// The printer set-up dialog: the printer (a queue of the print system, or the numbered PDF
// files), the paper size and the orientation of the jobs that follow. It never names an output
// file: each job stays its own.
#include "Printers.h"

#include "StdDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vcl {

namespace {
// The sheets a PDF file, or a queue that names none, is offered on.
const QPageSize::PageSizeId CommonSizes[] = {
    QPageSize::A4, QPageSize::Letter, QPageSize::Legal,     QPageSize::A3,
    QPageSize::A5, QPageSize::B5,     QPageSize::Executive, QPageSize::Tabloid,
};

// Reads the printer object's settings while it is built and writes them back only in accept(), so
// Cancel leaves the printer as it was.
class TPrintSetupWindow : public QDialog {
  public:
    TPrintSetupWindow(TPrinter& printer, QWidget* parent) : QDialog(parent), printer_(printer) {
        setWindowTitle("Print Setup");
        printers_ = new QComboBox;
        printers_->setObjectName("Printers");
        const std::string current = printer.PrinterName();
        for (const std::string& queue : PrinterQueues()) {
            // The queue's name is kept as item data too. Later code reads only the data, which
            // lets the PDF entry below show a descriptive text.
            printers_->addItem(QString::fromStdString(queue), QString::fromStdString(queue));
            if (queue == current) printers_->setCurrentIndex(printers_->count() - 1);
        }
        // Empty data marks the PDF files, matching the "" that PrinterName() and SetPrinterName()
        // use for them.
        printers_->addItem(QString("PDF files (print-NNNN.pdf in %1)")
                               .arg(QFile::decodeName(PrintDirectory().c_str())),
                           QString());
        // The last entry is now the PDF one. A current queue that is no longer listed matches
        // nothing, and the combo box stays on its first entry.
        if (current.empty()) printers_->setCurrentIndex(printers_->count() - 1);

        portrait_ = new QRadioButton("Po&rtrait");
        portrait_->setObjectName("Portrait");
        landscape_ = new QRadioButton("&Landscape");
        landscape_->setObjectName("Landscape");
        (printer.Orientation() == QPageLayout::Landscape ? landscape_ : portrait_)
            ->setChecked(true);
        sizes_ = new QComboBox;
        sizes_->setObjectName("PaperSize");
        // Needs the printer chosen above, since ListSizes reads it from the combo box. The signal
        // is connected only afterwards, because filling printers_ changes its index while sizes_
        // does not exist yet.
        ListSizes(printer.PageSize());
        // Another printer comes with its own paper.
        connect(printers_, &QComboBox::currentIndexChanged, this, [this] { ListSizes({}); });

        // The controls were made without a parent; the layouts hand them to the boxes and the
        // window, which then deletes them.
        auto* printerBox = new QGroupBox("Printer");
        (new QVBoxLayout(printerBox))->addWidget(printers_);
        auto* orientationBox = new QGroupBox("Orientation");
        auto* orientationLayout = new QVBoxLayout(orientationBox);
        orientationLayout->addWidget(portrait_);
        orientationLayout->addWidget(landscape_);
        auto* paperBox = new QGroupBox("Paper");
        (new QFormLayout(paperBox))->addRow("Si&ze:", sizes_);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

        auto* lower = new QHBoxLayout;
        lower->addWidget(orientationBox);
        lower->addWidget(paperBox, 1);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(printerBox);
        layout->addLayout(lower);
        layout->addWidget(buttons);
        printers_->setFocus();
    }

    // Stores all three settings before closing. From then on the paper is an explicit choice, even
    // if the user changed nothing, and PageSize() no longer follows the destination's default.
    void accept() override {
        printer_.SetPrinterName(printers_->currentData().toString().toStdString());
        printer_.SetPageSize(sizes_->currentData().value<QPageSize>());
        printer_.SetOrientation(landscape_->isChecked() ? QPageLayout::Landscape
                                                        : QPageLayout::Portrait);
        QDialog::accept();
    }

  private:
    // The sizes of the chosen printer, the one given chosen when it has it, else its own.
    void ListSizes(const QPageSize& keep) {
        const QString queue = printers_->currentData().toString();
        QList<QPageSize> sizes;
        // The PDF entry has no queue to ask, so its list stays empty and is filled from
        // CommonSizes, as is that of a queue reporting no sizes. The combo box therefore never
        // ends up empty.
        if (!queue.isEmpty()) sizes = QPrinterInfo::printerInfo(queue).supportedPageSizes();
        const QPageSize fallback = DefaultPageSize(queue.toStdString());
        if (sizes.isEmpty())
            for (QPageSize::PageSizeId id : CommonSizes)
                sizes.append(QPageSize(id));
        sizes_->clear();
        int keepAt = -1, fallbackAt = -1;
        for (const QPageSize& size : sizes) {
            sizes_->addItem(size.name(), QVariant::fromValue(size));
            // Compares dimensions, not names, so the same sheet is found under a queue's own name
            // for it. The first match wins.
            if (keepAt < 0 && keep.isValid() && size.isEquivalentTo(keep))
                keepAt = sizes_->count() - 1;
            if (fallbackAt < 0 && fallback.isValid() && size.isEquivalentTo(fallback))
                fallbackAt = sizes_->count() - 1;
        }
        // With the PDF files and a default of Letter, keeping A5 selects index 4; an invalid keep
        // selects Letter at index 1. When neither is listed, max(-1, 0) selects the first size.
        sizes_->setCurrentIndex(keepAt >= 0 ? keepAt : std::max(fallbackAt, 0));
    }

    TPrinter& printer_;
    QComboBox* printers_;
    QComboBox* sizes_;
    QRadioButton* portrait_;
    QRadioButton* landscape_;
};
} // namespace

// True only after OK, when accept() has already updated the printer object; a job begun next uses
// the new settings.
bool TPrinterSetupDialog::Execute() {
    if (TCommonDialogBackend* backend = CommonDialogBackend()) return backend->Execute(*this);
    TPrintSetupWindow window(*Printer(), QApplication::activeWindow());
    return window.exec() == QDialog::Accepted;
}

} // namespace vcl
