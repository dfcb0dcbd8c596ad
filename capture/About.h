// The about box: product, version, free memory at the moment it opens, and the credits.
#pragma once

#include "ui_About.h"

#include <vcl/Forms.h>

#include <cstdint>
#include <string>

class TAboutBox : public vcl::TForm, public Ui::TAboutBox {
  public:
    explicit TAboutBox(vcl::TComponent* owner);
    ~TAboutBox() override;

    void FormCreate(vcl::TObject* Sender);
    void FormShow(vcl::TObject* Sender);
    void OKButtonClick(vcl::TObject* Sender);
    void CreditsbuttonClick(vcl::TObject* Sender);

    int16_t CentreLeft = 0, CentreTop = 0;

  protected:
    // Esc closes the box as OK does.
    void reject() override;

  private:
    void FitFigures();
};

// "4,882 KB Free" for 5,000,000 bytes.
std::string FreeMemoryText(uint64_t bytes);
// "37% Free".
std::string FreeResourcesText(uint16_t percent);

extern const char* const CreditsText;

extern TAboutBox* AboutBox;
