/*
 * Runs the page setup dialog and turns its choices into settings. FormShow fills the controls from
 * Settings each time the window opens, so choices left by Cancel are gone at the next showing.
 * OKButtonClick normalises the edit field, stores the raw choices, and then derives
 * Settings.PrintedWidth in inches from what it has just stored.
 */
#include "Pagsetup.h"

#include "Config.h"
#include "Main.h"
#include "Utils.h"

#include <vcl/RealText.h>
#include <vcl/Text.h>

#include <cmath>
#include <cstdio>

TPageSetupForm* PageSetupForm = nullptr;

using namespace vcl;

namespace {
// Each text is both caption and value: OKButtonClick parses the chosen item as a number, so the
// fixed items must stay plain decimals. Settings keep the position, so reordering would change the
// meaning of a stored choice.
const std::vector<std::string> WidthItems = {"0.25", "0.50", "0.75", "1.00",    "1.50",
                                             "2.00", "2.50", "3.00", "4.00",    "5.00",
                                             "6.00", "7.00", "8.00", "C&ustom:"};
// Upper limits for a custom width only, each in its own unit.
constexpr float MaxInches = 8.0f, MaxCentimetres = 20.0f;
constexpr long double CentimetresPerInch = 2.54L;

// The width the text stands for, as a 32-bit float; false when it is no number.
bool ReadWidth(const std::string& text, float& width) {
    long double value = 0;
    if (!TryStrToFloat(text, value)) return false;
    width = static_cast<float>(value);
    return true;
}
} // namespace

std::string WidthText(float Width) {
    char text[64];
    std::snprintf(text, sizeof text, "%5.2f", static_cast<double>(Width));
    return std::string(text).substr(0, CustomWidthTextRoom);
}

TPageSetupForm::TPageSetupForm(TComponent* owner) : TForm(owner) {
    PageSetupForm = this;
    setupUi(this);
    OnShow = [this](TObject*) { FormShow(); };
    SetBorderStyle(bsDialog, 0);
    RadioGroup1->SetColumns(2);
    RadioGroup1->SetItems(WidthItems);
    RadioGroup1->SetItemIndex(7);
    RadioGroup2->SetItems({"&in", "c&m"});
    RadioGroup2->SetItemIndex(WidthUnitsInches);
    // The edit field lies beside the custom item, above the group.
    Edit1->raise();
    CancelButton->setFocus();
    OnClick(OKButton, this, [this](TObject* s) { OKButtonClick(s); });
    OnClick(CancelButton, this, [this](TObject*) { reject(); });
    OnClick(HelpButton, this, [this](TObject* s) { HelpButtonClick(s); });
}

void TPageSetupForm::FormShow() {
    OKButton->setFocus();
    RadioGroup1->SetItemIndex(Settings.PageWidthIndex);
    RadioGroup2->SetItemIndex(Settings.WidthUnits);
    CheckBox1->setChecked(Settings.CenterOnPage);
    Edit1->setText(FromAnsi(RemoveSpaces(Settings.CustomWidthText)));
}

// An unusable width does not keep the window open. With custom and inches chosen, 9 exceeds 8, so
// the field becomes 4.00, and that is stored and accepted.
void TPageSetupForm::OKButtonClick(TObject*) {
    const bool custom = RadioGroup1->ItemIndex() == CustomPageWidthIndex;
    const bool centimetres = RadioGroup2->ItemIndex() == WidthUnitsCentimetres;
    float V = 0;
    // A number beyond the float's range is no width either.
    bool valid = ReadWidth(RemoveSpaces(ToAnsi(Edit1->text())), V) && std::isfinite(V) && V > 0;
    if (valid && custom) valid = V <= (centimetres ? MaxCentimetres : MaxInches);
    if (!valid)
        Edit1->setText(centimetres ? "10.00" : "4.00");
    else
        Edit1->setText(FromAnsi(WidthText(V)));

    Settings.PageWidthIndex = static_cast<int16_t>(RadioGroup1->ItemIndex());
    Settings.WidthUnits = static_cast<int16_t>(RadioGroup2->ItemIndex());
    Settings.CenterOnPage = CheckBox1->isChecked();
    Settings.CustomWidthText = ToAnsi(Edit1->text()).substr(0, CustomWidthTextRoom);

    // The width is read back from the stored text, so printing uses the same two decimals the user
    // sees.
    float width = 0;
    const int index = Settings.PageWidthIndex;
    ReadWidth(index == CustomPageWidthIndex ? RemoveSpaces(Settings.CustomWidthText)
                                            : RadioGroup1->Item(index),
              width);
    // PrintedWidth is in inches whichever unit is chosen: a custom 5.08 cm gives 5.08 / 2.54 = 2
    // inches.
    if (Settings.WidthUnits == WidthUnitsCentimetres)
        width = static_cast<float>(width / CentimetresPerInch);
    Settings.PrintedWidth = width;
    accept();
}

void TPageSetupForm::HelpButtonClick(TObject*) {
    Application->HelpCommand(HELP_PARTIALKEY, "Page Setup");
}

void TMainForm::PageSetupItemClick(TObject*) {
    PageSetupForm->ShowModal();
}
