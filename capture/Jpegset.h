// The JPEG settings: their window, the comment, and how they reach the codec components.
#pragma once

#include "ui_Jpegset.h"

#include <vcl/Forms.h>

class TMainForm;

class TJPEGSettings : public vcl::TForm, public Ui::TJPEGSettings {
  public:
    explicit TJPEGSettings(vcl::TComponent* owner);

    void FormShow();
    void OKButtonClick(vcl::TObject* Sender);
    void ScrollBar1Scroll();
    void ScrollBar2Scroll();
    void HelpButtonClick(vcl::TObject* Sender);

  protected:
    void showEvent(QShowEvent* event) override;
};

extern TJPEGSettings* JPEGSettings;

// Derives the codec options of the main window's compressor and decompressor from the two
// quality settings.
void ApplyJPEGSettings(TMainForm& form);
