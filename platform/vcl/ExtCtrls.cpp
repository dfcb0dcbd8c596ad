#include "ExtCtrls.h"

#include "Forms.h"
#include "Text.h"

#include <QMouseEvent>
#include <QPainter>

namespace vcl {

TPanel::TPanel(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
}

void TPanel::SetCaption(const std::string& caption) {
    caption_ = caption;
    update();
}

void TPanel::SetAlignment(TAlignment alignment) {
    alignment_ = alignment;
    update();
}

void TPanel::SetBevelInner(TPanelBevel bevel) {
    inner_ = bevel;
    if (bevel == bvLowered) {
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setLineWidth(2);
    }
    update();
}

void TPanel::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    if (caption_.empty()) return;
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    p.setFont(font());
    Qt::Alignment align = Qt::AlignVCenter | (alignment_ == taLeftJustify    ? Qt::AlignLeft
                                              : alignment_ == taRightJustify ? Qt::AlignRight
                                                                             : Qt::AlignHCenter);
    p.drawText(contentsRect().adjusted(4, 0, -4, 0), align, FromAnsi(caption_));
}

void TPanel::mousePressEvent(QMouseEvent* event) {
    QFrame::mousePressEvent(event);
    MouseDown(this, OnMouseDown, event);
}

void TPanel::mouseReleaseEvent(QMouseEvent* event) {
    QFrame::mouseReleaseEvent(event);
    if (OnClick && event->button() == Qt::LeftButton &&
        rect().contains(event->position().toPoint()))
        Application->Dispatch([this] { OnClick(this); });
}

} // namespace vcl
