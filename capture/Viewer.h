// The image viewer: picture files anywhere on disk, with their size, path and JPEG comment.
#pragma once

#include "ui_Viewer.h"

#include <vcl/Cursors.h>
#include <vcl/Forms.h>
#include <vcl/Image.h>

#include <cstdint>

class TImageViewer : public vcl::TForm, public Ui::TImageViewer {
  public:
    explicit TImageViewer(vcl::TComponent* owner);

    void FormCreate(vcl::TObject* Sender);
    void FormShow(vcl::TObject* Sender);
    void FormClose(vcl::TObject* Sender);
    void FileListBox1Change(vcl::TObject* Sender);
    void FileListBox1DblClick(vcl::TObject* Sender);
    void FileListBox1KeyDown(vcl::TObject* Sender, uint16_t& Key, vcl::TShiftState Shift);
    // Also called for a double click or Enter in the file list, so Sender need not be Image1.
    void Image1MouseDown(vcl::TObject* Sender, vcl::TMouseButton Button, int X, int Y);
    void DeleteButtonClick(vcl::TObject* Sender);
    void CopyButtonClick(vcl::TObject* Sender);
    void HelpButtonClick(vcl::TObject* Sender);
    void ViewerException(vcl::TObject* Sender, const vcl::Exception& E);

  private:
    // Largest preview size; FormCreate replaces these values with Image1's measured size.
    int16_t boxWidth_ = 145, boxHeight_ = 121;
    vcl::HCURSOR hourGlass_ = vcl::crDefault;
    // The application's handler, held from FormShow to FormClose and empty outside that time.
    vcl::TExceptionEvent savedException_;
    // Tells OnHide whether there is a handler to put back.
    bool shown_ = false;
    bool placed_ = false;
};

extern TImageViewer* ImageViewer;
