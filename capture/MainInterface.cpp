// The Interface menu's colours and toggles and the Options menu's fit and hide toggles.
#include "Config.h"
#include "Main.h"

using namespace vcl;

namespace {
// Runs the colour dialog from a colour; true and the chosen colour unless the user cancels.
bool ChooseColor(TColorDialog& dialog, TColor start, TColor& chosen) {
    dialog.Color = start;
    if (!dialog.Execute()) return false;
    chosen = dialog.Color;
    return true;
}
} // namespace

void TMainForm::MainWindowItemClick(TObject*) {
    TColor c;
    if (!ChooseColor(*ColorDialog1, Color(), c)) return;
    SetColor(c);
    for (QWidget* w : std::initializer_list<QWidget*>{StatusLine, SpeedBar, Panel1})
        vcl::SetColor(w, c);
}

void TMainForm::StatusLineItemClick(TObject*) {
    TColor c;
    if (ChooseColor(*ColorDialog1, GetFontColor(StatusLine, Settings.StatusLineColor), c))
        SetFontColor(StatusLine, c);
}

void TMainForm::HintColorItemClick(TObject*) {
    TColor c;
    if (ChooseColor(*ColorDialog1, Application->HintColor(), c)) Application->SetHintColor(c);
}

void TMainForm::HeadingsItemClick(TObject*) {
    TColor c;
    if (!ChooseColor(*ColorDialog1, GetFontColor(Label1, Settings.HeadingsColor), c)) return;
    for (QLabel* label : {Label1, Label2, Label3})
        SetFontColor(label, c);
}

void TMainForm::FileListBoxItemClick(TObject*) {
    TColor c;
    if (ChooseColor(*ColorDialog1, GetColor(FileListBox1, Settings.FileListColor), c))
        vcl::SetColor(FileListBox1, c);
}

void TMainForm::FileListBoxTextItemClick(TObject*) {
    TColor c;
    if (ChooseColor(*ColorDialog1, GetFontColor(FileListBox1, Settings.FileListTextColor), c))
        SetFontColor(FileListBox1, c);
}

void TMainForm::ShowStatusBarItemClick(TObject*) {
    ShowStatusBarItem->setChecked(!ShowStatusBarItem->isChecked());
    Settings.ShowStatusBar = ShowStatusBarItem->isChecked();
    StatusLine->setVisible(Settings.ShowStatusBar);
    if (Settings.ShowStatusBar)
        Application->OnHint = [this](TObject* s) { ShowHint(s); };
    else
        Application->OnHint = nullptr;
}

void TMainForm::ShowApplicationHintsItemClick(TObject*) {
    ShowApplicationHintsItem->setChecked(!ShowApplicationHintsItem->isChecked());
    Settings.ShowHints = ShowApplicationHintsItem->isChecked();
    Application->SetShowHint(Settings.ShowHints);
}

void TMainForm::HideWindowScreenCopyingItemClick(TObject*) {
    HideWindowScreenCopyingItem->setChecked(!HideWindowScreenCopyingItem->isChecked());
    Settings.HideOnStartup = HideWindowScreenCopyingItem->isChecked() ? 1 : 0;
}
