// The page setup window: the printed width of images, its unit, and centring on the page.
#pragma once

#include "ui_Pagsetup.h"

#include <vcl/Forms.h>

#include <string>

class TPageSetupForm : public vcl::TForm, public Ui::TPageSetupForm {
  public:
    explicit TPageSetupForm(vcl::TComponent* owner);

    void FormShow();
    void OKButtonClick(vcl::TObject* Sender);
    void HelpButtonClick(vcl::TObject* Sender);
};

extern TPageSetupForm* PageSetupForm;

// The text as the window stores a width: two decimals, right-aligned in five characters and cut
// to them (" 3.50", "12.00", "100.5").
std::string WidthText(float Width);
