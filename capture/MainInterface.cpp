// The Interface menu's colour commands and toggles, its Defaults command (the values are
// DefaultSettings in Config.h), and the Options menu's hide toggle.
#include "Config.h"
#include "Main.h"

using namespace vcl;

namespace {
// Runs the colour dialog from a colour; true and the chosen colour unless the user cancels.
bool ChooseColor(TColorDialog& dialog, TColor start, TColor& chosen) {
    // Every colour command here shares one dialog, so its colour is set anew each time. On Cancel,
    // chosen is left untouched; callers pass an uninitialised TColor and may read it only after
    // true.
    dialog.Color = start;
    if (!dialog.Execute()) return false;
    chosen = dialog.Color;
    return true;
}
} // namespace

void TMainForm::WireInterfaceCommands() {
    OnClick(MainWindowItem, this, &TMainForm::MainWindowItemClick);
    OnClick(StatusLineItem, this, &TMainForm::StatusLineItemClick);
    OnClick(HintColorItem, this, &TMainForm::HintColorItemClick);
    OnClick(HeadingsItem, this, &TMainForm::HeadingsItemClick);
    OnClick(FileListBoxItem, this, &TMainForm::FileListBoxItemClick);
    OnClick(FileListBoxTextItem, this, &TMainForm::FileListBoxTextItemClick);
    OnClick(ShowStatusBarItem, this, &TMainForm::ShowStatusBarItemClick);
    OnClick(ShowApplicationHintsItem, this, &TMainForm::ShowApplicationHintsItemClick);
    OnClick(HideWindowScreenCopyingItem, this, &TMainForm::HideWindowScreenCopyingItemClick);
    OnClick(DefaultsItem, this, &TMainForm::DefaultsItemClick);
    OnClick(SpeedButton5, this, &TMainForm::DefaultsItemClick);
}

// The form, status line, speed bar and preview frame share one colour. The one-argument call
// colours the form itself; the widgets need the vcl:: function, named in full because the form's
// own SetColor hides it inside a member.
void TMainForm::PaintMainWindowColor(TColor color) {
    SetColor(color);
    for (QWidget* w : std::initializer_list<QWidget*>{StatusLine, SpeedBar, Panel1})
        vcl::SetColor(w, color);
}

void TMainForm::PaintHeadingsColor(TColor color) {
    for (QLabel* label : {Label1, Label2, Label3})
        SetFontColor(label, color);
}

// Paints a whole set of colours in one go, from whichever TSettings is passed. It changes only
// what is on screen: nothing here copies the colours into Settings.
void TMainForm::PaintInterfaceColors(const TSettings& colors) {
    PaintMainWindowColor(colors.MainWindowColor);
    SetFontColor(StatusLine, colors.StatusLineColor);
    Application->SetHintColor(colors.HintColor);
    PaintHeadingsColor(colors.HeadingsColor);
    vcl::SetColor(FileListBox1, colors.FileListColor);
    SetFontColor(FileListBox1, colors.FileListTextColor);
}

// Setting, check mark and visibility change together, so callers should come through here rather
// than set one of them alone.
void TMainForm::ShowStatusBar(bool on) {
    Settings.ShowStatusBar = on;
    ShowStatusBarItem->setChecked(on);
    StatusLine->setVisible(on);
    // The hint handler is attached only while the line is visible; with it hidden, OnHint is
    // emptied and hints no longer reach ShowHint by this way.
    if (on)
        Application->OnHint = [this](TObject* s) { ShowHint(s); };
    else
        Application->OnHint = nullptr;
}

// Keeps the setting, the check mark and the application's own hint switch in step, as
// ShowStatusBar does for the status line.
void TMainForm::ShowApplicationHints(bool on) {
    Settings.ShowHints = on;
    ShowApplicationHintsItem->setChecked(on);
    Application->SetShowHint(on);
}

void TMainForm::MainWindowItemClick(TObject*) {
    TColor c;
    // Starts from the form's present colour, so confirming the dialog unchanged repaints the same
    // colour.
    if (ChooseColor(*ColorDialog1, Color(), c)) PaintMainWindowColor(c);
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
    // Label1 stands for all three headings when the start colour is read, which holds as long as
    // they are painted together through PaintHeadingsColor.
    if (ChooseColor(*ColorDialog1, GetFontColor(Label1, Settings.HeadingsColor), c))
        PaintHeadingsColor(c);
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
    ShowStatusBar(!ShowStatusBarItem->isChecked());
}

void TMainForm::ShowApplicationHintsItemClick(TObject*) {
    ShowApplicationHints(!ShowApplicationHintsItem->isChecked());
}

void TMainForm::HideWindowScreenCopyingItemClick(TObject*) {
    HideWindowScreenCopyingItem->setChecked(!HideWindowScreenCopyingItem->isChecked());
    Settings.HideOnStartup = HideWindowScreenCopyingItem->isChecked() ? 1 : 0;
}

// Puts back the two toggles, the interface colours and the caption font. Other settings, such as
// HideOnStartup, keep their values. No question is asked first, and the toggles go through their
// own methods so that menu marks and handlers follow.
void TMainForm::DefaultsItemClick(TObject*) {
    const TSettings& defaults = DefaultSettings;
    ShowApplicationHints(defaults.ShowHints);
    ShowStatusBar(defaults.ShowStatusBar);
    PaintInterfaceColors(defaults);
    ColorDialog1->Color = clBlack;
    Settings.CaptionFontName = defaults.CaptionFontName;
    Settings.CaptionFontSize = defaults.CaptionFontSize;
    Settings.CaptionFontStyle = defaults.CaptionFontStyle;
    Settings.CaptionFontColor = defaults.CaptionFontColor;
    // Must come after the four assignments above: CaptionFont builds its result from Settings, so
    // an earlier call would hand the dialog the old font.
    FontDialog1->Font = CaptionFont();
}
