#include "Fullscrn.h"

#include "Config.h"
#include "Utils.h"

#include <vcl/Screen.h>
#include <vcl/Text.h>

#include <algorithm>

TFullScreen* FullScreen = nullptr;

using namespace vcl;

std::string ViewModeCaption(const std::string& name, int width, int height) {
    return UpperCaseAZ(name) + " (VIEW MODE) " + std::to_string(width) + "x" +
           std::to_string(height) + " pixels";
}

TFullScreen::TFullScreen(TComponent* owner) : TForm(owner) {
    FullScreen = this;
    setupUi(this);
    SetColor(clBlack);
    vcl::SetColor(ClientArea, clBlack);
    vcl::SetColor(ClientArea->viewport(), clBlack);
    vcl::SetColor(ClientBox, clBlack);
    KeyPreview = true;
    OnKeyDown = [this](TObject* s, uint16_t& k, TShiftState sh) { FormKeyDown(s, k, sh); };
    FullScreenImage->OnMouseDown = [this](TObject* s, TMouseButton b, int x, int y) {
        FullScreenImageMouseDown(s, b, x, y);
    };
    FullScreenImage->OnDblClick = [this](TObject* s) { FullScreenImageDblClick(s); };
    // A press beside the picture is one on it.
    OnMouseDown = FullScreenImage->OnMouseDown;
    OnDblClick = [this](TObject* s) { FormDblClick(s); };
    OnShow = [this](TObject* s) {
        setWindowState(windowState() | Qt::WindowMaximized);
        FormShow(s);
    };
    OnResize = [this](TObject* s) { FormResize(s); };
    // Designed maximised: the client size is the screen's before the first showing.
    const RECT workArea = WorkAreaRect();
    resize(workArea.right - workArea.left, workArea.bottom - workArea.top);
    Application->Dispatch([this] { FormCreate(this); });
}

void TFullScreen::FormCreate(TObject*) {
    hourGlass_ = LoadWaitCursor();
    SetFittedStyle(Settings.FitFullView);
}

void TFullScreen::SetFittedStyle(bool fitted) {
    fitted_ = fitted;
    const bool wasVisible = isVisible();
    if (fitted)
        SetBorderStyle(bsNone, 0);
    else
        SetBorderStyle(bsSizeable, biSystemMenu | biMinimize | biMaximize);
    const Qt::ScrollBarPolicy bars = fitted ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded;
    ClientArea->setHorizontalScrollBarPolicy(bars);
    ClientArea->setVerticalScrollBarPolicy(bars);
    FullScreenImage->SetAutoSize(!fitted);
    FullScreenImage->SetStretch(fitted);
    // Changing the frame hides a shown window.
    if (wasVisible) show();
}

// The scroll area fills the window without margins, laid out or not yet.
int TFullScreen::ClientWidth() const {
    return width();
}
int TFullScreen::ClientHeight() const {
    return height();
}

std::string TFullScreen::Caption() const {
    return ToAnsi(windowTitle());
}
void TFullScreen::SetCaption(const std::string& caption) {
    setWindowTitle(FromAnsi(caption));
}

void TFullScreen::FormShow(TObject*) {
    if (!Tag) return;
    SlideList = Tag;
    SlideCount = static_cast<int16_t>(std::min(SlideList->Count(), 32767));
    SlideIndex = 0;
    LoadSlide();
}

void TFullScreen::FitPictureToClient() {
    int32_t newW = 0, newH = 0;
    FitInBox(FullScreenImage->Picture().Width(), FullScreenImage->Picture().Height(), ClientWidth(),
             ClientHeight(), newW, newH);
    FullScreenImage->resize(newW, newH);
}

void TFullScreen::PresentPicture(const std::string& name) {
    if (fitted_) {
        SetCaption("");
        FitPictureToClient();
    } else {
        SetCaption(ViewModeCaption(name, FullScreenImage->Picture().Width(),
                                   FullScreenImage->Picture().Height()));
    }
    FullScreenImage->Invalidate();
}

void TFullScreen::ClearPicture() {
    FullScreenImage->Picture().Clear();
    FullScreenImage->Invalidate();
}

void TFullScreen::LoadSlide() {
    std::string name;
    try {
        const ScopedCursor savedCursor(hourGlass_);
        // The list may have been read again meanwhile: an entry past its end is not read.
        if (!SlideList || SlideIndex < 0 || SlideIndex >= SlideList->Count())
            throw Exception("No such entry");
        name = SlideList->Item(SlideIndex);
        FullScreenImage->Picture().LoadFromFile(name);
        PresentPicture(name);
        FormResize(this);
    } catch (const std::exception&) {
        ClearPicture();
        SetCaption("Invalid/Corrupt Image File: " + UpperCaseAZ(name));
    }
}

void TFullScreen::FormResize(TObject*) {
    const int cw = ClientWidth(), ch = ClientHeight();
    const int iw = FullScreenImage->width(), ih = FullScreenImage->height();
    FullScreenImage->move(cw > iw ? (cw - iw) / 2 : 0, ch > ih ? (ch - ih) / 2 : 0);
    // The scrolled area reaches the picture's far edges.
    ClientBox->resize(std::max(cw, FullScreenImage->x() + iw),
                      std::max(ch, FullScreenImage->y() + ih));
}

void TFullScreen::FullScreenImageMouseDown(TObject*, TMouseButton Button, int, int) {
    if (!Tag || SlideCount == 1) {
        close();
        return;
    }
    if (SlideCount <= 0) return;
    SlideIndex = static_cast<int16_t>(Button == mbLeft ? SlideIndex + 1 : SlideIndex - 1);
    if (SlideIndex >= SlideCount) SlideIndex = 0;
    if (SlideIndex < 0) SlideIndex = static_cast<int16_t>(SlideCount - 1);
    LoadSlide();
}

void TFullScreen::FormKeyDown(TObject* Sender, uint16_t& Key, TShiftState) {
    switch (Key) {
    case VK_UP:
    case VK_RIGHT:
        FullScreenImageMouseDown(Sender, mbLeft, 0, 0);
        break;
    case VK_DOWN:
    case VK_LEFT:
        FullScreenImageMouseDown(Sender, mbRight, 0, 0);
        break;
    case VK_F1:
        Application->HelpCommand(HELP_CONTENTS, "");
        break;
    default:
        close();
        break;
    }
    Key = 0;
}

void TFullScreen::FormDblClick(TObject*) {
    close();
}

void TFullScreen::FullScreenImageDblClick(TObject*) {
    close();
}
