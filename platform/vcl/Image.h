// The image control: shows a picture, stretched to the control or at its natural size.
#pragma once

#include "Components.h"
#include "Graphics.h"

#include <QMouseEvent>
#include <QWidget>

#include <functional>

namespace vcl {

// A move: leftHeld tells whether the left button is down.
using TMouseMoveEvent = std::function<void(TObject* sender, bool leftHeld, int x, int y)>;
// Raises a control's OnMouseDown for a Qt press, through the dispatcher.
void MouseDown(TObject* sender, const TMouseEvent& handler, const QMouseEvent* event);

class TImage : public QWidget, public TObject {
    Q_OBJECT
  public:
    explicit TImage(QWidget* parent = nullptr);

    TPicture& Picture() { return picture_; }
    const TPicture& Picture() const { return picture_; }
    bool Stretch() const { return stretch_; }
    void SetStretch(bool stretch);
    // With AutoSize the control takes the picture's own size whenever it is repainted.
    void SetAutoSize(bool autoSize);
    // Repaints with the picture as it now is.
    void Invalidate();

    TMouseEvent OnMouseDown;
    TNotifyEvent OnDblClick;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    TPicture picture_;
    bool stretch_ = false;
    bool autoSize_ = false;
};

} // namespace vcl
