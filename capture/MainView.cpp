// The full-screen view and the slide show of the stored images, and the image viewer.
#include "Config.h"
#include "Fullscrn.h"
#include "Main.h"
#include "Viewer.h"

#include "Startup.h"

#include <vcl/SysUtils.h>

using namespace vcl;

void TMainForm::FullViewButtonClick(TObject*) {
    if (image2->Picture().Empty()) return;
    FullScreen->Tag = nullptr;
    // A copy, so unsaved edits of the preview show too.
    FullScreen->FullScreenImage->Picture().Assign(image2->Picture());
    FullScreen->PresentPicture(ExtractFileName(FileListBox1->FileName()));
    FullScreen->FormResize(this);
    FullScreen->ShowModal();
    FullScreen->ClearPicture();
}

void TMainForm::image2MouseDown(TObject* Sender, TMouseButton, int, int) {
    FullViewButtonClick(Sender);
}

void TMainForm::FileListBox1DblClick(TObject* Sender) {
    FullViewButtonClick(Sender);
}

void TMainForm::FileListBox1KeyDown(TObject* Sender, uint16_t& Key, TShiftState) {
    if (Key == VK_RETURN) FullViewButtonClick(Sender);
}

void TMainForm::ViewAllImageFilesItemClick(TObject*) {
    ClearPreview();
    if (FileListBox1->Count() == 0) return;
    FullScreen->Tag = FileListBox1;
    FullScreen->ShowModal();
    FullScreen->ClearPicture();
}

void TMainForm::ViewOtherFilesItemClick(TObject*) {
    ImageViewer->ShowModal();
    ImageViewer->Image1->Picture().Clear();
    ImageViewer->FileListBox1->SetItemIndex(-1);
    if (!Settings.FitFullView) FullScreen->SetFittedStyle(false);
    // Stored files are named by their bare names.
    EnterImageStore(ImageStore.Directory());
}

void TMainForm::FitFullViewtoScreenItemClick(TObject*) {
    // The setting, not the mark, says what the toggle was: the reset calls this without a click.
    const bool on = !Settings.FitFullView;
    FitFullViewtoScreenItem->setChecked(on);
    Settings.FitFullView = on;
    if (FullScreen) FullScreen->SetFittedStyle(on);
}

void TMainForm::WireViewCommands() {
    OnClick(FullViewButton, this, &TMainForm::FullViewButtonClick);
    OnClick(SpeedButton7, this, &TMainForm::ViewAllImageFilesItemClick);
    OnClick(SpeedButton12, this, &TMainForm::ViewOtherFilesItemClick);
    OnClick(ViewAllImageFilesItem, this, &TMainForm::ViewAllImageFilesItemClick);
    OnClick(ViewOtherFilesItem, this, &TMainForm::ViewOtherFilesItemClick);
    OnClick(FitFullViewtoScreenItem, this, &TMainForm::FitFullViewtoScreenItemClick);
    image2->OnMouseDown = [this](TObject* s, TMouseButton b, int x, int y) {
        image2MouseDown(s, b, x, y);
    };
    Panel1->OnMouseDown = image2->OnMouseDown;
    FileListBox1->OnDblClick = [this](TObject* s) { FileListBox1DblClick(s); };
    FileListBox1->OnKeyDown = [this](TObject* s, uint16_t& k, TShiftState sh) {
        FileListBox1KeyDown(s, k, sh);
    };
}
