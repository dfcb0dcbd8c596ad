// The image control that fills its picture with a copy of the screen, the active window, a
// window given by its handle, or the client area of either.
#pragma once

#include <vcl/Image.h>
#include <win/Windows.h>

#include <memory>

class TWindowImage : public vcl::TImage {
  public:
    explicit TWindowImage(QWidget* parent = nullptr);

    bool WActiveWindow = true;
    bool WClientArea = false;
    HWND WindowHandle = 0;
    vcl::TNotifyEvent OnCapture;

    // Grabs the area the three fields select into Picture, repaints and raises OnCapture.
    // A grab that yields no image (the area lies wholly off the screen, or the server refused)
    // leaves the picture as it was, raises nothing and returns false.
    bool Capture();
};

// The chosen area at the display's depth, without a palette; nullptr when nothing was grabbed.
std::unique_ptr<vcl::TBitmap> GrabScreenBitmap(bool Active, bool Client, HWND Wnd);
