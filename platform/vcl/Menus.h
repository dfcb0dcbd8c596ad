// Pop-up menus: the menu a form shows on a right click or the menu key, or where the program
// asks for it.
#pragma once

#include <QMenu>

namespace vcl {

// Where the menu stands against the point it pops up at.
enum TPopupAlignment { paLeft, paRight, paCenter };

class TPopupMenu : public QMenu {
  public:
    using QMenu::QMenu;
    TPopupAlignment Alignment = paLeft;
    // At the point of the screen, as Alignment says.
    void Popup(int X, int Y);
};

} // namespace vcl
