// Edits of the preview picture: caption, resize, inversion, and what every edit ends with.
#include "Config.h"
#include "Main.h"
#include "Utils.h"

#include <vcl/Canvas.h>
#include <vcl/Dialogs.h>
#include <vcl/SysUtils.h>
#include <win/DeviceCaps.h>

using namespace vcl;

namespace {
// New bitmaps are made at the display's depth, like a capture.
TBitmap NewDisplayBitmap(int width, int height) {
    return WhiteBitmap(width, height, win::GetDeviceCaps(win::BITSPIXEL));
}

// The picture the preview holds now; an emptied preview counts as 0 x 0 pixels.
TBitmap CurrentPicture(TImage& image) {
    TBitmap* bitmap = image.Picture().Bitmap();
    return bitmap ? *bitmap : TBitmap();
}

} // namespace

void TMainForm::WireEditCommands() {
    OnClick(CaptionButton, this, &TMainForm::CaptionButtonClick);
    OnClick(AddCaptionItem, this, &TMainForm::CaptionButtonClick);
    OnClick(resizebutton, this, &TMainForm::resizebuttonClick);
    OnClick(ResizeItem, this, &TMainForm::resizebuttonClick);
    OnClick(cropbutton, this, &TMainForm::cropbuttonClick);
    OnClick(CropItem, this, &TMainForm::cropbuttonClick);
    OnClick(InvertColorsItem, this, &TMainForm::InvertColorsItemClick);
    OnClick(ImageCaptionItem, this, &TMainForm::ImageCaptionItemClick);
    OnClick(ShowReminderItem, this, &TMainForm::ShowReminderItemClick);
}

TFont TMainForm::CaptionFont() {
    return {Settings.CaptionFontName, Settings.CaptionFontSize, Settings.CaptionFontStyle,
            Settings.CaptionFontColor};
}

void TMainForm::TakeOverPicture(const TBitmap& Result) {
    if (TBitmap* bitmap = image2->Picture().Bitmap())
        bitmap->Assign(Result);
    else
        image2->Picture().SetGraphic(std::make_unique<TBitmap>(Result));
}

void TMainForm::FinishEdit(bool Refit) {
    ModifiedFileName = FileListBox1->FileName();
    if (Refit) FitPreviewPanel();
    image2->Invalidate();
    ShowModifiedReminder();
}

void TMainForm::ShowModifiedReminder() {
    if (!Settings.ShowSaveReminder) return;
    ShowMessage("This image has been modified.\n\nClick the image to view it.\n\n"
                "Select &Save Mods to rewrite/save modified image back to its file.");
}

void TMainForm::CaptionButtonClick(TObject*) {
    if (!PreviewBitmap()) return;
    const std::string text =
        TrimSpaces(InputBox("Image Caption", "Enter the caption to insert into the image.", ""));
    if (text.empty()) return;
    // The input box ran a message loop: take the picture as it is now.
    const TBitmap picture = CurrentPicture(*image2);
    const TFont font = CaptionFont();
    const int TW = TextWidth(font, text);
    int TH = TextHeight(font);
    if (font.Style & fsUnderline) TH += 2;
    const int width = std::max(picture.Width(), TW);
    const long long height = static_cast<long long>(picture.Height()) + TH;
    if (!CanHoldBitmap(width, height)) throw EOutOfResources();
    TBitmap B = NewDisplayBitmap(width, static_cast<int>(height));
    Draw(B, 0, 0, picture);
    TextOut(B, 0, picture.Height(), text, font);
    TakeOverPicture(B);
    FinishEdit(true);
}

void TMainForm::resizebuttonClick(TObject*) {
    if (!PreviewBitmap()) return;
    const std::string answer = InputBox("Resize Image (increase or decrease)",
                                        "Enter % of previous size (1 to 1000).", "100");
    int32_t p = 0;
    if (!ParseInteger(answer, p)) return;
    if (p < 1 || p > 1000) p = 100;
    if (p == 100) return;
    try {
        ResizeImage(static_cast<float>(p) / 100.0f);
    } catch (const std::exception&) {
        // A size the display cannot hold ends the command quietly; the preview is unchanged.
    }
}

void TMainForm::ResizeImage(float Factor) {
    const ScopedCursor SavedCursor(WaitCursor);
    const TBitmap picture = CurrentPicture(*image2);
    // The exact product of the side and the 32-bit factor, truncated.
    const auto side = [Factor](int n) {
        return static_cast<long long>(static_cast<double>(n) * static_cast<double>(Factor));
    };
    const long long W = side(picture.Width()), H = side(picture.Height());
    // A side of 0 pixels would leave no picture to show, print or fit: refused like a failure.
    if (W < 1 || H < 1 || !CanHoldBitmap(W, H)) throw EOutOfResources();
    TBitmap B = NewDisplayBitmap(static_cast<int>(W), static_cast<int>(H));
    StretchDraw(B, picture);
    TakeOverPicture(B);
    FinishEdit(true);
}

void TMainForm::InvertColorsItemClick(TObject*) {
    TBitmap* bitmap = PreviewBitmap();
    if (!bitmap) return;
    InvertBitmap(*bitmap);
    FinishEdit(false);
}

void TMainForm::ImageCaptionItemClick(TObject*) {
    FontDialog1->Font = CaptionFont();
    FontDialog1->Options = fdEffects | fdForceFontExist;
    if (!FontDialog1->Execute()) return;
    Settings.CaptionFontName = FontDialog1->Font.Name.substr(0, CaptionFontNameRoom);
    Settings.CaptionFontSize = static_cast<int16_t>(FontDialog1->Font.Size);
    Settings.CaptionFontStyle = FontDialog1->Font.Style;
    Settings.CaptionFontColor = FontDialog1->Font.Color;
}

void TMainForm::ShowReminderItemClick(TObject*) {
    // The menu item has toggled its own check mark when it is clicked; the setting is the truth.
    ShowReminderItem->setChecked(!Settings.ShowSaveReminder);
    Settings.ShowSaveReminder = ShowReminderItem->isChecked();
}
