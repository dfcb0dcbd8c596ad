/*
 * Lets the user edit the JPEG options and hands them to the codec components. The window fills its
 * controls from Settings when it is shown and writes them back only on OK, so Cancel leaves
 * Settings as it was. OK changes Settings alone; the codec objects see new values once
 * ApplyJPEGSettingsToCodec runs, which passes on the direct options and then has ApplyJPEGSettings
 * derive the rest from the two qualities.
 */
#include "Jpegset.h"

#include "Config.h"

TJPEGSettings* JPEGSettings = nullptr;

using namespace vcl;

TJPEGSettings::TJPEGSettings(TComponent* owner) : TForm(owner) {
    JPEGSettings = this;
    setupUi(this);
    OnShow = [this](TObject*) { FormShow(); };
    SetBorderStyle(bsDialog, 0);
    CancelButton->setFocus();
    connect(ScrollBar1, &QScrollBar::valueChanged, this,
            [this] { Application->Dispatch([this] { ScrollBar1Scroll(); }); });
    connect(ScrollBar2, &QScrollBar::valueChanged, this,
            [this] { Application->Dispatch([this] { ScrollBar2Scroll(); }); });
    OnClick(OKButton, this, [this](TObject* s) { OKButtonClick(s); });
    OnClick(CancelButton, this, [this](TObject*) { reject(); });
    OnClick(HelpButton, this, [this](TObject* s) { HelpButtonClick(s); });
}

void TJPEGSettings::FormShow() {
    CheckBox1->setChecked(Settings.CompactBeforeCompression);
    CheckBox2->setChecked(Settings.SaveGrayscale);
    CheckBox3->setChecked(Settings.DisplayGrayscale);
    CheckBox4->setChecked(Settings.SaveProgressive);
    ScrollBar1->setValue(Settings.CompressionQuality);
    // Called directly because setValue emits valueChanged only when the value differs; a setting
    // equal to the bar's position would leave the label without its number.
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
    // The cast keeps only the low eight bits, so the range of both bars has to stay within 0 to
    // 255.
    Settings.CompressionQuality = static_cast<uint8_t>(ScrollBar1->value());
    Settings.DecompressionQuality = static_cast<uint8_t>(ScrollBar2->value());
    accept();
}

void TJPEGSettings::HelpButtonClick(TObject*) {
    Application->HelpCommand(HELP_PARTIALKEY, "JPEG Settings");
}

void ApplyJPEGSettingsToCodec(TJPEGFileCompressor& compressor,
                              TJPEGFileDecompressor& decompressor) {
    compressor.SetComment(Settings.JPGComment);
    compressor.SetQuality(Settings.CompressionQuality);
    compressor.SetProgressiveJPEG(Settings.SaveProgressive);
    compressor.SetGrayscaleOutput(Settings.SaveGrayscale);
    decompressor.SetGrayScaleOutput(Settings.DisplayGrayscale);
    ApplyJPEGSettings(compressor, decompressor);
}

void ApplyJPEGSettings(TJPEGFileCompressor& compressor, TJPEGFileDecompressor& decompressor) {
    const uint8_t d = Settings.DecompressionQuality;
    // Three bands: 30 gives the fast integer DCT undithered, 31 to 69 the accurate integer DCT
    // with ordered dither, and 70 upwards the floating-point DCT with Floyd-Steinberg dither.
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
    // These switch on one after another inside the middle band: 43 turns on two-pass quantizing
    // alone, 48 adds block smoothing, and 51 has all three.
    decompressor.SetTwoPassQuantize(d > 40);
    decompressor.SetDoBlockSmoothing(d > 45);
    decompressor.SetDoFancyUpSampling(d > 50);

    const uint8_t c = Settings.CompressionQuality;
    // On whole numbers c <= 69 is the same limit as d < 70 above, so both qualities change their
    // DCT at 31 and at 70.
    compressor.SetDCTMethod(c <= 30 ? JDCT_IFAST : c <= 69 ? JDCT_ISLOW : JDCT_FLOAT);
    // Optimized Huffman tables shrink the file without changing a pixel but cost an extra pass: 95
    // leaves them off, 96 turns them on.
    compressor.SetOptimizeCoding(c >= 96);
}
