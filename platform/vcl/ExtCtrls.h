// The panel: a framed area with an optional caption, clickable.
#pragma once

#include "Components.h"
#include "Image.h"

#include <QFrame>
#include <QTimer>

#include <string>

namespace vcl {

enum TAlignment { taLeftJustify, taCenter, taRightJustify };
enum TPanelBevel { bvNone, bvLowered, bvRaised };

class TPanel : public QFrame, public TObject {
    Q_OBJECT
  public:
    explicit TPanel(QWidget* parent = nullptr);
    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);
    void SetAlignment(TAlignment alignment);
    void SetBevelInner(TPanelBevel bevel);

    TNotifyEvent OnClick;
    TMouseEvent OnMouseDown;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    std::string caption_;
    TAlignment alignment_ = taCenter;
    TPanelBevel inner_ = bvNone;
};

// Calls OnTimer every second while enabled, from the message loop.
class TTimer : public TComponent {
  public:
    explicit TTimer(TComponent* owner);
    void SetEnabled(bool enabled);

    TNotifyEvent OnTimer;

  private:
    QTimer timer_;
};

} // namespace vcl
