/*
 * Previews the picture file selected in a directory browser, with its size, name and JPEG comment.
 * A selection runs FileListBox1Change, which fills Image1; copying and the full-screen view take
 * what Image1 holds and do nothing while it is empty. From FormShow to FormClose the application's
 * exception handler is the viewer's own, so a load error that is thrown on ends in a message box.
 */
#include "Viewer.h"

#include "Fullscrn.h"
#include "Main.h"
#include "Utils.h"

#include <vcl/Dialogs.h>
#include <vcl/Screen.h>
#include <vcl/SysUtils.h>
#include <vcl/Text.h>
#include <win/Sound.h>

TImageViewer* ImageViewer = nullptr;

using namespace vcl;

namespace {
const char* const PreviewHint = "Click image to display full-screen...";
}

TImageViewer::TImageViewer(TComponent* owner) : TForm(owner) {
    ImageViewer = this;
    setupUi(this);
    OnShow = [this](TObject* s) {
        // Centred at the first showing; later ones find it where it was left.
        if (!placed_) {
            const POINT centre = ScreenCentre(width(), height());
            move(centre.x, centre.y);
            placed_ = true;
        }
        CloseButton->setFocus();
        FormShow(s);
    };
    // Exit, Esc and the window's close all end here; becoming an icon does not.
    OnHide = [this](TObject* s) {
        // A hide with no FormShow before it must not reach FormClose, which would replace the
        // application's handler with the empty savedException_.
        if (shown_) FormClose(s);
    };
    SetBorderStyle(bsSizeable, biSystemMenu | biMaximize);
    FileListBox1->setIconSize(QSize(16, 16));
    FileListBox1->SetShowGlyphs(true);
    FileListBox1->SetMask("*.bmp;*.ico;*.wmf;*.jpg");
    Image1->SetStretch(true);
    SetHint(DriveComboBox1, "Select drive...|");
    SetHint(DirectoryListBox1, "Select directory...|");
    SetHint(FileListBox1, "Select graphics image file...|");
    SetHint(DeleteButton, "Delete selected file...|");
    SetHint(CopyButton, "Copy selected image to the clipboard...|");
    SetHint(CloseButton, "Exit/close Window...|");
    SetHint(HelpButton, "Get image viewer help...|");

    // The three lists follow one another, starting at the current directory.
    DirectoryListBox1->SetFileList(FileListBox1);
    DirectoryListBox1->OnChange = [this](TObject*) {
        DriveComboBox1->ShowDriveOf(DirectoryListBox1->Directory());
    };
    DirectoryListBox1->SetDirectory(DirectoryListBox1->Directory());
    DriveComboBox1->SetDirList(DirectoryListBox1);

    // Attached after the starting directory is set, so that filling the list then cannot run
    // FileListBox1Change before FormCreate has measured the preview box.
    FileListBox1->OnChange = [this](TObject* s) { FileListBox1Change(s); };
    FileListBox1->OnDblClick = [this](TObject* s) { FileListBox1DblClick(s); };
    FileListBox1->OnKeyDown = [this](TObject* s, uint16_t& k, TShiftState sh) {
        FileListBox1KeyDown(s, k, sh);
    };
    Image1->OnMouseDown = [this](TObject* s, TMouseButton b, int x, int y) {
        Image1MouseDown(s, b, x, y);
    };
    OnClick(DeleteButton, this, [this](TObject* s) { DeleteButtonClick(s); });
    OnClick(CopyButton, this, [this](TObject* s) { CopyButtonClick(s); });
    OnClick(CloseButton, this, [this](TObject*) { reject(); });
    OnClick(HelpButton, this, [this](TObject* s) { HelpButtonClick(s); });
    FormCreate(this);
}

void TImageViewer::FormCreate(TObject*) {
    hourGlass_ = LoadWaitCursor();
    // Measured before a picture is loaded, because FileListBox1Change shrinks Image1 to fit each
    // picture and its size is then no longer the box.
    boxWidth_ = static_cast<int16_t>(Image1->width());
    boxHeight_ = static_cast<int16_t>(Image1->height());
}

void TImageViewer::FormShow(TObject*) {
    // Calls must alternate with FormClose: a second one in between would save the viewer's own
    // handler and lose the application's.
    savedException_ = Application->OnException;
    Application->OnException = [this](TObject* s, const Exception& e) { ViewerException(s, e); };
    shown_ = true;
    FileListBox1->Update();
    FullScreen->SetFittedStyle(true);
    FullScreen->Tag = nullptr;
    FullScreen->SetCaption("");
}

void TImageViewer::FormClose(TObject*) {
    Application->OnException = savedException_;
    savedException_ = nullptr;
    shown_ = false;
}

void TImageViewer::FileListBox1Change(TObject*) {
    // The reset comes before the name is looked at, so an empty selection or a failed load keeps
    // no details of the previous file.
    Image1->setToolTip(QString());
    Image1->Picture().Clear();
    Image1->setGeometry(Image1->x(), Image1->y(), boxWidth_, boxHeight_);
    Image1->Invalidate();
    Label2->setText(QString());
    Label3->setText("File: ");
    Label4->setText("JPG Comment: ");
    // Cleared before the load and read after it, so the previous file's comment cannot appear
    // under this one.
    MainForm->LastJPGComment.clear();
    Label2->adjustSize();
    Label2->move(Image1->x(), Label2->y());
    const std::string fileName = FileListBox1->FileName();
    if (fileName.empty()) return;

    try {
        const ScopedCursor savedCursor(hourGlass_);
        Image1->Picture().LoadFromFile(fileName);
        const int w = Image1->Picture().Width(), h = Image1->Picture().Height();
        int32_t newW = 0, newH = 0;
        // In a box of 145 x 121 a 640 x 480 picture takes the ratio 145/640 and becomes 145 x 108
        // (108.75 truncated); a 32 x 32 icon keeps its size.
        FitInBox(w, h, boxWidth_, boxHeight_, newW, newH);
        Image1->resize(newW, newH);
        Image1->Invalidate();
        SetHint(Image1, std::string(PreviewHint) + "|");
        Label2->setText(FromAnsi(std::to_string(w) + "x" + std::to_string(h) + " pixels"));
        Label2->adjustSize();
        Label3->setText(FromAnsi("File: " + UpperCaseAZ(fileName)));
        Label4->setText(FromAnsi("JPG Comment: " + MainForm->LastJPGComment));
        // With a 145-pixel preview an 85-pixel label moves 30 pixels right; a label at least as
        // wide as the preview stays at the left edge, where the reset put it.
        if (Image1->width() > Label2->width())
            Label2->move(Image1->x() + (Image1->width() - Label2->width()) / 2, Label2->y());
    } catch (...) {
        // A file gone since the list was read is no error: the list is read again.
        if (FileExists(fileName)) throw;
        FileListBox1->Update();
    }
}

void TImageViewer::FileListBox1DblClick(TObject* Sender) {
    Image1MouseDown(Sender, mbLeft, 0, 0);
}

void TImageViewer::FileListBox1KeyDown(TObject* Sender, uint16_t& Key, TShiftState) {
    if (Key == VK_RETURN) Image1MouseDown(Sender, mbLeft, 0, 0);
}

void TImageViewer::Image1MouseDown(TObject*, TMouseButton, int, int) {
    if (Image1->Picture().Empty()) return;
    // ShowModal returns when the full-screen window is closed, so the picture must be set and
    // fitted before it and can be cleared right after.
    FullScreen->FullScreenImage->Picture().Assign(Image1->Picture());
    FullScreen->FitPictureToClient();
    FullScreen->FullScreenImage->Invalidate();
    FullScreen->FormResize(this);
    FullScreen->ShowModal();
    FullScreen->ClearPicture();
}

void TImageViewer::CopyButtonClick(TObject*) {
    if (!Image1->Picture().Empty())
        MainForm->CopyPictureToClipboard(FileListBox1->FileName(), Image1->Picture());
}

void TImageViewer::DeleteButtonClick(TObject*) {
    const std::string fileName = FileListBox1->FileName();
    // A file already gone is not asked about, the list is just reread. The name is upper-cased for
    // the question alone; the deletion uses it as listed.
    if (!fileName.empty() && FileExists(fileName)) {
        if (MessageDlg("Delete: " + UpperCaseAZ(fileName) + "?", mtConfirmation, mbYes | mbNo, 0) !=
            mrYes)
            return;
        DeleteFile(fileName);
    }
    FileListBox1->Update();
}

void TImageViewer::HelpButtonClick(TObject*) {
    Application->HelpCommand(HELP_PARTIALKEY, "Image Viewer");
}

void TImageViewer::ViewerException(TObject*, const Exception&) {
    win::MessageBeep(MB_ICONEXCLAMATION);
    MessageDlg("Drive not ready or invalid graphics file!", mtWarning, mbOK, 0);
}
