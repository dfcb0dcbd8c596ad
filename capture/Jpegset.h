// The JPEG settings window, and how the settings reach the codec components.
#pragma once

#include "ui_Jpegset.h"

#include <jpegcodec/gxljpeg.h>
#include <vcl/Forms.h>

class TJPEGSettings : public vcl::TForm, public Ui::TJPEGSettings {
  public:
    explicit TJPEGSettings(vcl::TComponent* owner);

    void FormShow();
    void OKButtonClick(vcl::TObject* Sender);
    void ScrollBar1Scroll();
    void ScrollBar2Scroll();
    void HelpButtonClick(vcl::TObject* Sender);
};

extern TJPEGSettings* JPEGSettings;

// Every JPEG setting into the codec components, as the start, the reset and the settings window
// hand them over: the comment, the quality, progressive and grayscale output, then the options
// that ApplyJPEGSettings derives.
void ApplyJPEGSettingsToCodec(TJPEGFileCompressor& compressor, TJPEGFileDecompressor& decompressor);
// Derives the codec options of the compressor and the decompressor from the two quality
// settings.
void ApplyJPEGSettings(TJPEGFileCompressor& compressor, TJPEGFileDecompressor& decompressor);
