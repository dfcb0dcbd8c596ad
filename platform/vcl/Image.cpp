/*
 * Paints a picture and passes Qt's mouse events to the program's handlers through
 * Application->Dispatch. The setters and Invalidate only ask for a repaint, which paintEvent
 * carries out later; with autosizing the control is resized before that.
 */
#include "Image.h"

#include "Forms.h"

#include <QMouseEvent>
#include <QPainter>

namespace vcl {

TImage::TImage(QWidget* parent) : QWidget(parent) {}

void TImage::SetStretch(bool stretch) {
    stretch_ = stretch;
    update();
}

void TImage::SetAutoSize(bool autoSize) {
    autoSize_ = autoSize;
    Invalidate();
}

void TImage::Invalidate() {
    // An empty picture leaves the control's size alone.
    if (autoSize_ && !picture_.Empty()) resize(picture_.Width(), picture_.Height());
    update();
}

void TImage::paintEvent(QPaintEvent*) {
    if (picture_.Empty()) return;
    QPainter painter(this);
    // The graphic is dereferenced here, so the test for an empty picture has to come first.
    const TGraphic& graphic = *picture_.Graphic();
    graphic.Draw(painter, stretch_ ? rect() : QRect(0, 0, graphic.Width(), graphic.Height()));
}

void MouseDown(TObject* sender, const TMouseEvent& handler, const QMouseEvent* event) {
    if (!handler) return;
    // A button other than the right or middle one counts as the left.
    TMouseButton button = event->button() == Qt::RightButton    ? mbRight
                          : event->button() == Qt::MiddleButton ? mbMiddle
                                                                : mbLeft;
    int x = static_cast<int>(event->position().x()), y = static_cast<int>(event->position().y());
    Application->Dispatch([&] { handler(sender, button, x, y); });
}

void TImage::mousePressEvent(QMouseEvent* event) {
    MouseDown(this, OnMouseDown, event);
}

void TImage::mouseDoubleClickEvent(QMouseEvent* event) {
    // Without a handler Qt's default runs, which treats the double click as a press and so raises
    // OnMouseDown.
    if (!OnDblClick) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    Application->Dispatch([this] { OnDblClick(this); });
}

void TImage::mouseMoveEvent(QMouseEvent* event) {
    if (!OnMouseMove) return;
    bool leftHeld = event->buttons() & Qt::LeftButton;
    int x = static_cast<int>(event->position().x()), y = static_cast<int>(event->position().y());
    Application->Dispatch([&] { OnMouseMove(this, leftHeld, x, y); });
}

void TImage::mouseReleaseEvent(QMouseEvent* event) {
    MouseDown(this, OnMouseUp, event);
}

} // namespace vcl
