// The main window with the crop window beside it, and pixel helpers for the edited pictures.
#pragma once

#include <tests/support/MainWindowFixture.h>

#include <capture/Crop.h>
#include <capture/Utils.h>

#include <cstdint>
#include <functional>

// Blue, green, red of pixels of 24- and 32-bit bitmaps.
inline uint32_t Pixel(const vcl::TBitmap& bmp, int x, int y) {
    const uint8_t* p = bmp.ScanLine(y) + 4 * x;
    return p[0] | p[1] << 8 | p[2] << 16;
}
inline void SetPixel(vcl::TBitmap& bmp, int x, int y, uint32_t bgr) {
    uint8_t* p = bmp.ScanLine(y) + 4 * x;
    p[0] = bgr & 0xFF;
    p[1] = (bgr >> 8) & 0xFF;
    p[2] = (bgr >> 16) & 0xFF;
}
// A picture in which every pixel tells where it lies.
inline uint32_t Pattern(int x, int y) {
    return (x & 0xFF) | (y & 0xFF) << 8 | ((x >> 8) + 16 * (y >> 8)) << 16;
}

// The preview's panel as it is laid out for a picture of the size.
inline QSize FittedPanel(int w, int h) {
    int32_t fw = 0, fh = 0;
    FitInBox(w, h, 126, 126, fw, fh);
    return QSize(fw + 4, fh + 4);
}

class EditWindow : public MainWindow {
  protected:
    void SetUp() override {
        MainWindow::SetUp();
        crop_ = new TCropForm(vcl::Application);
    }
    void TearDown() override {
        delete crop_;
        MainWindow::TearDown();
    }
    vcl::TBitmap& PutPattern(int w, int h) {
        PutPicture(w, h);
        vcl::TBitmap& bmp = *form_->image2->Picture().Bitmap();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                SetPixel(bmp, x, y, Pattern(x, y));
        return bmp;
    }
    const vcl::TBitmap* Preview() const { return form_->image2->Picture().Bitmap(); }
    // Stores a pattern picture under the name and loads it into the preview as a click would.
    void LoadPattern(const std::string& name, int w, int h) {
        vcl::TBitmap bmp(w, h, 24);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                SetPixel(bmp, x, y, Pattern(x, y));
        bmp.SaveToFile(ImageDir + "/" + name);
        form_->FileListBox1->Update();
        Select(name);
        form_->FileListBox1Click(nullptr);
    }

    TCropForm* crop_ = nullptr;
};

inline const std::string ReminderText =
    "This image has been modified.\n\nClick the image to view it.\n\n"
    "Select &Save Mods to rewrite/save modified image back to its file.";
