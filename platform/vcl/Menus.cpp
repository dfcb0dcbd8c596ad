/*
 * Moves the popup point left by half or all of the menu's width.
 */
#include "Menus.h"

namespace vcl {

void TPopupMenu::Popup(int X, int Y) {
    const int width = sizeHint().width();
    if (Alignment == paCenter) X -= width / 2;
    if (Alignment == paRight) X -= width;
    popup(QPoint(X, Y));
}

} // namespace vcl
