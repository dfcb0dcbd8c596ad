#include "Crop.h"

#include "CropCursor.h"
#include "Main.h"

#include <vcl/Canvas.h>
#include <vcl/SysUtils.h>
#include <vcl/Text.h>

#include <algorithm>
#include <cstdlib>

TCropForm* CropForm = nullptr;

using namespace vcl;

namespace {
constexpr int CropCursorNumber = 1;

std::string UpperCaseAZ(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}
} // namespace

TCropForm::TCropForm(TComponent* owner) : TForm(owner) {
    CropForm = this;
    setupUi(this);
    OnShow = [this](TObject*) { FormShow(); };
    // The rubber band lies above the picture in the client area's coordinates.
    frame->setParent(ClientArea->viewport());
    frame->hide();
    CropPopupMenu = new TPopupMenu(this);
    CropPopupMenu->Alignment = paCenter;
    PopupMenu = CropPopupMenu;
    // "-" is a separator's caption; Qt would draw it as a section's title.
    N1->setSeparator(true);
    N1->setText(QString());
    CropPopupMenu->addActions({CancelItem, DoCropItem, N1, HelpItem});
    OnClick(CancelItem, this, [this](TObject* s) { CancelItemClick(s); });
    OnClick(DoCropItem, this, [this](TObject* s) { DoCropItemClick(s); });
    OnClick(HelpItem, this, [this](TObject* s) { HelpItemClick(s); });
    FullScreenImage->OnMouseDown = [this](TObject*, TMouseButton b, int x, int y) {
        FullScreenImageMouseDown(b, x, y);
    };
    FullScreenImage->OnMouseMove = [this](TObject*, bool left, int x, int y) {
        FullScreenImageMouseMove(left, x, y);
    };
    FullScreenImage->OnMouseUp = [this](TObject*, TMouseButton b, int x, int y) {
        FullScreenImageMouseUp(b, x, y);
    };
    KeyPreview = true;
    OnKeyDown = [this](TObject*, uint16_t& key, TShiftState) { FormKeyDown(key); };
    Application->Dispatch([this] { FormCreate(); });
}

TCropForm::~TCropForm() {
    FormDestroy();
    if (CropForm == this) CropForm = nullptr;
}

void TCropForm::FormCreate() {
    CropCursorHandle = LoadCursorXpm(CropCursorXpm, 0, 0);
    SetScreenCursor(CropCursorNumber, CropCursorHandle);
    SetControlCursor(FullScreenImage, CropCursorNumber);
    SetControlCursor(frame, CropCursorNumber);
}

void TCropForm::FormDestroy() {
    if (CropCursorHandle == crDefault) return;
    SetControlCursor(frame, 0);
    SetControlCursor(FullScreenImage, 0);
    RemoveScreenCursor(CropCursorNumber);
    DestroyCursor(CropCursorHandle);
    CropCursorHandle = crDefault;
}

void TCropForm::FormShow() {
    setWindowState(windowState() | Qt::WindowMaximized);
    frame->hide();
    CropStartX = 0;
    CropStartY = 0;
    frame->setGeometry(0, 0, 0, 0);
    Tag = 0;
    CropDragging = false;
}

void TCropForm::SetPicture(const TBitmap& picture) {
    FullScreenImage->Picture().SetGraphic(std::make_unique<TBitmap>(picture));
    FullScreenImage->resize(picture.Width(), picture.Height());
    FullScreenImage->Invalidate();
}

QPoint TCropForm::ScrollPosition() const {
    const POINT position = vcl::ScrollPosition(ClientArea);
    return {position.x, position.y};
}

void TCropForm::FullScreenImageMouseDown(TMouseButton Button, int X, int Y) {
    if (Button != mbLeft) return;
    CropStartX = X - ScrollPosition().x();
    CropStartY = Y - ScrollPosition().y();
    frame->setGeometry(CropStartX, CropStartY, 0, 0);
    frame->show();
    frame->raise();
    CropDragging = true;
}

void TCropForm::FullScreenImageMouseMove(bool LeftHeld, int X, int Y) {
    if (!CropDragging || !LeftHeld) return;
    int x = X - ScrollPosition().x();
    int y = Y - ScrollPosition().y();
    // The picture's place in client coordinates; the upper bounds lie one past its last pixel.
    const QPoint origin = FullScreenImage->mapTo(ClientArea->viewport(), QPoint(0, 0));
    x = std::clamp(x, origin.x(), origin.x() + FullScreenImage->width());
    y = std::clamp(y, origin.y(), origin.y() + FullScreenImage->height());
    frame->setGeometry(std::min(x, CropStartX), std::min(y, CropStartY), std::abs(x - CropStartX),
                       std::abs(y - CropStartY));
}

void TCropForm::FullScreenImageMouseUp(TMouseButton Button, int X, int Y) {
    if (!CropDragging || Button != mbLeft || !frame->isVisible() || frame->width() <= 0 ||
        frame->height() <= 0)
        return;
    CropDragging = false;
    const QPoint at = FullScreenImage->mapToGlobal(QPoint(X, Y));
    CropPopupMenu->Popup(at.x(), at.y());
}

void TCropForm::FormKeyDown(uint16_t& Key) {
    if (Key == VK_F1) {
        HelpItemClick(this);
    } else if (Key == VK_CONTROL) {
        CropDragging = false;
        const QWidget* client = ClientArea->viewport();
        const QPoint at = client->mapToGlobal(QPoint(client->width() / 2, client->height() / 2));
        CropPopupMenu->Popup(at.x(), at.y());
    } else {
        close();
    }
    Key = 0;
}

void TCropForm::CancelItemClick(TObject*) {
    close();
}

void TCropForm::DoCropItemClick(TObject*) {
    if (!frame->isVisible() || frame->width() <= 0 || frame->height() <= 0) return;
    TBitmap* bitmap = FullScreenImage->Picture().Bitmap();
    if (!bitmap) return;
    const QPoint scroll = ScrollPosition();
    CropBitmap(*bitmap, scroll.x() + frame->x(), scroll.y() + frame->y(), frame->width(),
               frame->height());
    FullScreenImage->Invalidate();
    Tag = -1;
    close();
}

void TCropForm::HelpItemClick(TObject*) {
    Application->HelpCommand(HELP_PARTIALKEY, "Image Cropping");
}

void TMainForm::cropbuttonClick(TObject*) {
    TBitmap* bitmap = PreviewBitmap();
    if (!bitmap) return;
    CropForm->setWindowTitle(FromAnsi(UpperCaseAZ(ExtractFileName(FileListBox1->FileName())) +
                                      " (CROP MODE) " + std::to_string(bitmap->Width()) + "x" +
                                      std::to_string(bitmap->Height()) + " pixels"));
    CropForm->SetPicture(*bitmap);
    CropForm->ShowModal();
    if (CropForm->Tag >= 0) return;
    TBitmap* cut = CropForm->FullScreenImage->Picture().Bitmap();
    if (!cut) return;
    TakeOverPicture(*cut);
    FinishEdit(true);
}
