#include "Align.h"

#include <QEvent>
#include <QWidget>

namespace vcl {

namespace {
const char* AlignProperty = "vclAlign";
const char* AlignerName = "vclAligner";

void Realign(QWidget* parent) {
    QRect space = parent->contentsRect();
    const auto children = parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* c : children) {
        if (c->isHidden()) continue;
        switch (c->property(AlignProperty).toInt()) {
        case alTop:
            c->setGeometry(space.left(), space.top(), space.width(), c->height());
            space.setTop(space.top() + c->height());
            break;
        case alBottom:
            c->setGeometry(space.left(), space.bottom() + 1 - c->height(), space.width(),
                           c->height());
            space.setBottom(space.bottom() - c->height());
            break;
        case alLeft:
            c->setGeometry(space.left(), space.top(), c->width(), space.height());
            space.setLeft(space.left() + c->width());
            break;
        case alRight:
            c->setGeometry(space.right() + 1 - c->width(), space.top(), c->width(), space.height());
            space.setRight(space.right() - c->width());
            break;
        default:
            break;
        }
    }
    for (QWidget* c : children)
        if (!c->isHidden() && c->property(AlignProperty).toInt() == alClient) c->setGeometry(space);
}

class TAligner : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto t = event->type();
        auto* w = static_cast<QWidget*>(watched);
        if (w == parent() && (t == QEvent::Resize || t == QEvent::ChildAdded))
            Realign(w);
        else if (w != parent() && (t == QEvent::ShowToParent || t == QEvent::HideToParent))
            Realign(w->parentWidget());
        return false;
    }
};
} // namespace

void SetAlign(QWidget* control, TAlign align) {
    control->setProperty(AlignProperty, static_cast<int>(align));
    QWidget* parent = control->parentWidget();
    if (!parent) return;
    // Found by name: the class has no meta-object of its own to be found by.
    QObject* aligner = parent->findChild<QObject*>(AlignerName, Qt::FindDirectChildrenOnly);
    if (!aligner) {
        aligner = new TAligner(parent);
        aligner->setObjectName(AlignerName);
        parent->installEventFilter(aligner);
    }
    control->installEventFilter(aligner);
    Realign(parent);
}

} // namespace vcl
