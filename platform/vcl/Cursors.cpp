/*
 * Shows cursors named by integer handles, either over the whole program through Qt's override
 * cursor or over single widgets. Two static tables serve the widgets: one leads from a screen
 * number to a handle, the other from a handle to a loaded cursor, so a cursor is loaded and
 * entered under a number before a widget can show it.
 */
#include "Cursors.h"

#include <QApplication>
#include <QCursor>
#include <QPixmap>
#include <QWidget>

#include <map>

namespace vcl {

HCURSOR LoadWaitCursor() {
    return Qt::WaitCursor;
}

HCURSOR SetCursor(HCURSOR cursor) {
    const QCursor* current = QApplication::overrideCursor();
    // No override reads as crDefault, so passing the result back to SetCursor later returns to the
    // windows' own cursors.
    HCURSOR previous = current ? static_cast<HCURSOR>(current->shape()) : crDefault;
    if (cursor == previous) return previous;
    if (cursor == crDefault) {
        // Qt keeps override cursors on a stack, and one restore would only uncover the next, so
        // all are taken off.
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
    } else if (current) {
        // Replaces the top entry instead of pushing another, so repeated calls do not pile up.
        QApplication::changeOverrideCursor(QCursor(static_cast<Qt::CursorShape>(cursor)));
    } else {
        QApplication::setOverrideCursor(QCursor(static_cast<Qt::CursorShape>(cursor)));
    }
    return previous;
}

namespace {
// Handles of loaded cursors lie above Qt's cursor shapes.
constexpr HCURSOR FirstLoadedCursor = 0x10000;
std::map<HCURSOR, QCursor>& LoadedCursors() {
    static std::map<HCURSOR, QCursor> cursors;
    return cursors;
}
std::map<int, HCURSOR>& ScreenCursors() {
    static std::map<int, HCURSOR> cursors;
    return cursors;
}
} // namespace

HCURSOR LoadCursorXpm(const char* const* xpm, int hotX, int hotY) {
    static HCURSOR next = FirstLoadedCursor;
    QPixmap pixmap(xpm);
    // Handles count upwards and are not given out again after DestroyCursor.
    HCURSOR handle = next++;
    LoadedCursors().emplace(handle, QCursor(pixmap, hotX, hotY));
    return handle;
}

void DestroyCursor(HCURSOR cursor) {
    LoadedCursors().erase(cursor);
}

void SetScreenCursor(int index, HCURSOR cursor) {
    ScreenCursors()[index] = cursor;
}

void RemoveScreenCursor(int index) {
    ScreenCursors().erase(index);
}

void SetControlCursor(QWidget* widget, int index) {
    auto entry = ScreenCursors().find(index);
    if (index == 0 || entry == ScreenCursors().end()) {
        widget->unsetCursor();
        return;
    }
    // A handle missing from the loaded table is taken as one of Qt's cursor shapes.
    auto loaded = LoadedCursors().find(entry->second);
    if (loaded != LoadedCursors().end())
        widget->setCursor(loaded->second);
    else
        widget->setCursor(QCursor(static_cast<Qt::CursorShape>(entry->second)));
}

void SetControlBusy(QWidget* widget, bool busy) {
    if (busy)
        widget->setCursor(Qt::WaitCursor);
    else
        widget->unsetCursor();
}

} // namespace vcl
