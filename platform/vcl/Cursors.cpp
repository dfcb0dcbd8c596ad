#include "Cursors.h"

#include <QApplication>
#include <QCursor>

namespace vcl {

HCURSOR LoadWaitCursor() {
    return Qt::WaitCursor;
}

HCURSOR SetCursor(HCURSOR cursor) {
    const QCursor* current = QApplication::overrideCursor();
    HCURSOR previous = current ? static_cast<HCURSOR>(current->shape()) : crDefault;
    if (cursor == previous) return previous;
    if (cursor == crDefault) {
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
    } else if (current) {
        QApplication::changeOverrideCursor(QCursor(static_cast<Qt::CursorShape>(cursor)));
    } else {
        QApplication::setOverrideCursor(QCursor(static_cast<Qt::CursorShape>(cursor)));
    }
    return previous;
}

} // namespace vcl
