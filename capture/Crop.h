// The crop window: a copy of the preview picture at its own size, a rubber band dragged with
// the left button, and a popup menu that cuts the picture to it.
#pragma once

#include "ui_Crop.h"

#include <vcl/Cursors.h>
#include <vcl/Forms.h>
#include <vcl/Graphics.h>
#include <vcl/Menus.h>

#include <cstdint>

class TCropForm : public vcl::TForm, public Ui::TCropForm {
  public:
    explicit TCropForm(vcl::TComponent* owner);
    ~TCropForm() override;

    void FormCreate();
    void FormDestroy();
    void FormShow();
    void FullScreenImageMouseDown(vcl::TMouseButton Button, int X, int Y);
    void FullScreenImageMouseMove(bool LeftHeld, int X, int Y);
    void FullScreenImageMouseUp(vcl::TMouseButton Button, int X, int Y);
    void FormKeyDown(uint16_t& Key);
    void CancelItemClick(vcl::TObject* Sender);
    void DoCropItemClick(vcl::TObject* Sender);
    void HelpItemClick(vcl::TObject* Sender);

    // The picture to crop, shown at its own size.
    void SetPicture(const vcl::TBitmap& picture);

    vcl::TPopupMenu* CropPopupMenu;
    // -1 after a crop, 0 otherwise: the window's result for the main window.
    int32_t Tag = 0;
    // Kept as ints: pictures wider or higher than 32767 pixels would wrap in 16 bits.
    int CropStartX = 0, CropStartY = 0;
    bool CropDragging = false;

  private:
    QPoint ScrollPosition() const;
    vcl::HCURSOR CropCursorHandle = vcl::crDefault;
};

extern TCropForm* CropForm;
