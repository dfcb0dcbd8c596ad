// The full-screen window: one picture, or a slide show of the stored images, on black.
#pragma once

#include "ui_Fullscrn.h"

#include <vcl/Cursors.h>
#include <vcl/FileCtrl.h>
#include <vcl/Forms.h>
#include <vcl/Image.h>

#include <cstdint>
#include <string>

class TFullScreen : public vcl::TForm, public Ui::TFullScreen {
  public:
    explicit TFullScreen(vcl::TComponent* owner);

    void FormCreate(vcl::TObject* Sender);
    void FormShow(vcl::TObject* Sender);
    void FormKeyDown(vcl::TObject* Sender, uint16_t& Key, vcl::TShiftState Shift);
    // Centres the picture in the client area, or puts it at the top left when it is larger.
    void FormResize(vcl::TObject* Sender);
    void FormDblClick(vcl::TObject* Sender);
    void FullScreenImageDblClick(vcl::TObject* Sender);
    void FullScreenImageMouseDown(vcl::TObject* Sender, vcl::TMouseButton Button, int X, int Y);
    void LoadSlide();
    // FullScreenImage at its picture's size fitted into the client area.
    void FitPictureToClient();
    // As the style asks: fitted without a caption, or at its own size captioned with the name.
    void PresentPicture(const std::string& name);
    // Empties the picture once the window has closed.
    void ClearPicture();

    // Fitted: no frame, the picture drawn to the control's size. Natural size: a sizeable
    // framed window that scrolls, the control at the picture's size.
    void SetFittedStyle(bool fitted);
    bool FittedStyle() const { return fitted_; }
    int ClientWidth() const;
    int ClientHeight() const;
    std::string Caption() const;
    void SetCaption(const std::string& caption);

    // nullptr: the single picture already in FullScreenImage; else the list the show walks.
    vcl::TFileListBox* Tag = nullptr;
    vcl::TFileListBox* SlideList = nullptr;
    int16_t SlideCount = 0;
    int16_t SlideIndex = 0;

  private:
    vcl::HCURSOR hourGlass_ = vcl::crDefault;
    bool fitted_ = false;
};

extern TFullScreen* FullScreen;

// The caption of the natural-size view: "NAME (VIEW MODE) WxH pixels".
std::string ViewModeCaption(const std::string& name, int width, int height);
