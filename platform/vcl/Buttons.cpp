#include "Buttons.h"

#include <QAbstractButton>
#include <QStyle>

namespace vcl {

void SetKind(QAbstractButton* button, TBitBtnKind kind) {
    static constexpr QStyle::StandardPixmap Glyphs[] = {
        QStyle::SP_DialogOkButton,  QStyle::SP_DialogCancelButton, QStyle::SP_DialogHelpButton,
        QStyle::SP_DialogYesButton, QStyle::SP_DialogNoButton,     QStyle::SP_DialogCloseButton};
    button->setIcon(button->style()->standardIcon(Glyphs[kind]));
}

void PostClick(QAbstractButton* button) {
    QMetaObject::invokeMethod(button, &QAbstractButton::click, Qt::QueuedConnection);
}

} // namespace vcl
