/*
 * Works out window positions from the primary screen's geometry; without a screen both functions
 * return zeros.
 */
#include "Screen.h"

#include <QGuiApplication>
#include <QScreen>

namespace vcl {

POINT ScreenCentre(int width, int height) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return {0, 0};
    const QRect area = screen->geometry();
    return {area.x() + (area.width() - width) / 2, area.y() + (area.height() - height) / 2};
}

RECT WorkAreaRect() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return {};
    const QRect area = screen->availableGeometry();
    // Right and bottom lie one past the last pixel, whereas QRect::right() is left + width - 1.
    return {area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
}

} // namespace vcl
