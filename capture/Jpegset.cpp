#include "Jpegset.h"

#include "Config.h"
#include "Main.h"
#include "Utils.h"

#include <vcl/Dialogs.h>

TJPEGSettings* JPEGSettings = nullptr;

using namespace vcl;

namespace {
// The proposal for a first comment: "Copyright ", the copyright sign of the code page, a blank.
const std::string CopyrightProposal = "Copyright \xA9 ";
constexpr size_t CommentRoom = 255;
} // namespace

TJPEGSettings::TJPEGSettings(TComponent* owner) : TForm(owner) {
    JPEGSettings = this;
    setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    setFixedSize(size());
    CancelButton->setFocus();
    connect(ScrollBar1, &QScrollBar::valueChanged, this,
            [this] { Application->Dispatch([this] { ScrollBar1Scroll(); }); });
    connect(ScrollBar2, &QScrollBar::valueChanged, this,
            [this] { Application->Dispatch([this] { ScrollBar2Scroll(); }); });
    OnClick(OKButton, this, [this](TObject* s) { OKButtonClick(s); });
    OnClick(CancelButton, this, [this](TObject*) { reject(); });
    OnClick(HelpButton, this, [this](TObject* s) { HelpButtonClick(s); });
}

void TJPEGSettings::showEvent(QShowEvent* event) {
    Application->Dispatch([this] { FormShow(); });
    TForm::showEvent(event);
}

void TJPEGSettings::FormShow() {
    CheckBox1->setChecked(Settings.CompactBeforeCompression);
    CheckBox2->setChecked(Settings.SaveGrayscale);
    CheckBox3->setChecked(Settings.DisplayGrayscale);
    CheckBox4->setChecked(Settings.SaveProgressive);
    ScrollBar1->setValue(Settings.CompressionQuality);
    ScrollBar1Scroll();
    ScrollBar2->setValue(Settings.DecompressionQuality);
    ScrollBar2Scroll();
    CancelButton->setFocus();
}

void TJPEGSettings::ScrollBar1Scroll() {
    Label5->setNum(ScrollBar1->value());
}
void TJPEGSettings::ScrollBar2Scroll() {
    Label6->setNum(ScrollBar2->value());
}

void TJPEGSettings::OKButtonClick(TObject*) {
    Settings.CompactBeforeCompression = CheckBox1->isChecked();
    Settings.SaveGrayscale = CheckBox2->isChecked();
    Settings.DisplayGrayscale = CheckBox3->isChecked();
    Settings.SaveProgressive = CheckBox4->isChecked();
    Settings.CompressionQuality = static_cast<uint8_t>(ScrollBar1->value());
    Settings.DecompressionQuality = static_cast<uint8_t>(ScrollBar2->value());
    accept();
}

void TJPEGSettings::HelpButtonClick(TObject*) {
    Application->HelpCommand(HELP_PARTIALKEY, "JPEG Settings");
}

void TMainForm::JPEGSettingsItemClick(TObject*) {
    JPEGSettings->ShowModal();
    // After OK and Cancel alike: Cancel writes the unchanged values again.
    ApplyJPEGSettingsToCodec();
}

void TMainForm::SetJPGCopyrightItemClick(TObject*) {
    const char* caption = "JPG Copyright/Comment";
    const char* prompt = "Enter/Modify JPG Copyright/Comment:";
    if (!Settings.JPGComment.empty()) {
        Settings.JPGComment = InputBox(caption, prompt, Settings.JPGComment, CommentRoom);
    } else {
        std::string text = CopyrightProposal;
        if (InputQuery(caption, prompt, text, CommentRoom)) Settings.JPGComment = text;
    }
    Settings.JPGComment = TrimSpaces(Settings.JPGComment);
    if (Settings.JPGComment == TrimSpaces(CopyrightProposal)) Settings.JPGComment.clear();
    Settings.JPGCommentSize =
        static_cast<uint8_t>(std::min<size_t>(Settings.JPGComment.size() + 1, 255));
    JPEGFileCompressor1->SetComment(Settings.JPGComment);
}

void ApplyJPEGSettings(TMainForm& form) {
    const uint8_t d = Settings.DecompressionQuality;
    TJPEGFileDecompressor& decompressor = *form.JPEGFileDecompressor1;
    if (d <= 30) {
        decompressor.SetDCTMethod(JDCT_IFAST);
        decompressor.SetDitherMode(JDITHER_NONE);
    } else if (d < 70) {
        decompressor.SetDCTMethod(JDCT_ISLOW);
        decompressor.SetDitherMode(JDITHER_ORDERED);
    } else {
        decompressor.SetDCTMethod(JDCT_FLOAT);
        decompressor.SetDitherMode(JDITHER_FS);
    }
    decompressor.SetTwoPassQuantize(d > 40);
    decompressor.SetDoBlockSmoothing(d > 45);
    decompressor.SetDoFancyUpSampling(d > 50);

    const uint8_t c = Settings.CompressionQuality;
    TJPEGFileCompressor& compressor = *form.JPEGFileCompressor1;
    compressor.SetDCTMethod(c <= 30 ? JDCT_IFAST : c <= 69 ? JDCT_ISLOW : JDCT_FLOAT);
    compressor.SetOptimizeCoding(c >= 96);
}
