#include "WinImage.h"

#include <win/DeviceCaps.h>
#include <win/ScreenImage.h>
#include <win/WindowServices.h>

#include <set>

namespace {

// Receives the server's rows straight into the bitmap's scan lines.
class BitmapSink : public win::ScreenImageSink {
  public:
    bool Allocate(const win::ScreenImageFormat& format) override {
        // The bitmap's storage must be the server's: 4 bytes for 24 and 32, 2 for 15 and 16.
        bool fits = ((format.depth == 24 || format.depth == 32) && format.bitsPerPixel == 32) ||
                    ((format.depth == 15 || format.depth == 16) && format.bitsPerPixel == 16);
        if (!fits) return false;
        bitmap = std::make_unique<vcl::TBitmap>(format.width, format.height, format.depth);
        return true;
    }
    uint8_t* Row(int y) override { return bitmap->ScanLine(y); }

    std::unique_ptr<vcl::TBitmap> bitmap;
};

} // namespace

TWindowImage::TWindowImage(QWidget* parent) : vcl::TImage(parent) {}

bool TWindowImage::Capture() {
    std::unique_ptr<vcl::TBitmap> grab = GrabScreenBitmap(WActiveWindow, WClientArea, WindowHandle);
    if (!grab) return false;
    Picture().SetGraphic(std::move(grab));
    Invalidate();
    if (OnCapture) OnCapture(this);
    return true;
}

std::unique_ptr<vcl::TBitmap> GrabScreenBitmap(bool Active, bool Client, HWND Wnd) {
    int screenWidth = win::GetDeviceCaps(win::HORZRES);
    int screenHeight = win::GetDeviceCaps(win::VERTRES);
    HWND previousActive = 0;

    HWND chosen;
    if (Wnd != 0 && win::IsWindow(Wnd)) {
        previousActive = win::GetActiveWindow();
        // X lets owners form a cycle; each window of the chain is visited once.
        std::set<HWND> chain{Wnd};
        for (HWND link = win::GetWindowWord(Wnd, win::GWW_HWNDPARENT);
             link != 0 && chain.insert(link).second;
             link = win::GetWindowWord(link, win::GWW_HWNDPARENT)) {
            if (win::IsIconic(link))
                win::OpenIcon(link);
            else
                win::BringWindowToTop(link);
            win::UpdateWindow(link);
        }
        // An icon is not restored: a request to bring it forward would restore it, and the grab
        // would catch it on its way back. Its last rectangle is grabbed instead.
        if (!win::IsIconic(Wnd)) {
            win::BringWindowToTop(Wnd);
            win::UpdateWindow(Wnd);
        }
        chosen = Wnd;
    } else if (Active) {
        chosen = win::GetActiveWindow();
        // No window is active: the whole screen.
        if (chosen == 0) chosen = win::GetDesktopWindow();
    } else {
        chosen = win::GetDesktopWindow();
    }

    RECT r;
    bool haveRect;
    if (Client) {
        haveRect = win::GetClientRect(chosen, &r);
        POINT topLeft{r.left, r.top}, bottomRight{r.right, r.bottom};
        haveRect = haveRect && win::ClientToScreen(chosen, &topLeft) &&
                   win::ClientToScreen(chosen, &bottomRight);
        r = RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
    } else {
        haveRect = win::GetWindowRect(chosen, &r);
    }
    if (r.left < 0) r.left = 0;
    if (r.top < 0) r.top = 0;
    if (r.right > screenWidth) r.right = screenWidth;
    if (r.bottom > screenHeight) r.bottom = screenHeight;

    BitmapSink sink;
    if (haveRect) win::GrabScreen(r.left, r.top, r.right - r.left, r.bottom - r.top, sink);

    if (previousActive != 0) {
        win::BringWindowToTop(previousActive);
        win::UpdateWindow(previousActive);
    }
    return std::move(sink.bitmap);
}
