/*
 * Gives each top-level window a QMenu that stands in for the system menu and opens on a right
 * click. Menus holds one record per window handle; GetSystemMenu creates it, and Drop or the
 * window's destruction removes it. The other functions work on the QMenu alone and find an entry's
 * identifier and text in properties of its QAction. A chosen entry runs through the menu's
 * triggered signal to Application as WM_SYSCOMMAND.
 */
#include "SystemMenu.h"

#include "ExtCtrls.h"
#include "Forms.h"
#include "Image.h"
#include "Text.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QWidget>

#include <map>

namespace vcl {

namespace {
const char* const IdProperty = "zelvaneCommandId";
// Keeps the bytes as they were appended, so GetMenuString needs no conversion back from the
// Unicode text that Qt shows.
const char* const TextProperty = "zelvaneText";

// Qt may delete the widget or the menu on its own, the menu being the widget's child. The
// QPointers then turn null instead of dangling.
struct WindowMenu {
    QPointer<QWidget> window;
    QPointer<QMenu> menu;
    QMetaObject::Connection request;
};
std::map<HWND, WindowMenu>& Menus() {
    static std::map<HWND, WindowMenu> menus;
    return menus;
}

// A control with a mouse handler of its own takes the right button too (the preview opens the
// full view with it); the window's menu does not open over it as well.
bool TakenByAControl(QWidget* window, const QPoint& at) {
    // childAt finds the innermost child under the pointer. The walk goes up from there, so a label
    // inside a TPanel with a handler counts as that panel. The window itself is not tested.
    for (QWidget* w = window->childAt(at); w && w != window; w = w->parentWidget()) {
        if (auto* image = qobject_cast<TImage*>(w); image && image->OnMouseDown) return true;
        if (auto* panel = qobject_cast<TPanel*>(w); panel && panel->OnMouseDown) return true;
    }
    return false;
}

// Undoes what GetSystemMenu set up. The window may be gone already, so its policy is reset only
// while the pointer holds; deleting a null menu does nothing.
void Drop(HWND window) {
    auto it = Menus().find(window);
    if (it == Menus().end()) return;
    QObject::disconnect(it->second.request);
    if (it->second.window) it->second.window->setContextMenuPolicy(Qt::DefaultContextMenu);
    delete it->second.menu.data();
    Menus().erase(it);
}
} // namespace

HMENU GetSystemMenu(HWND window, bool revert) {
    if (revert) {
        Drop(window);
        return nullptr;
    }
    if (auto it = Menus().find(window); it != Menus().end()) {
        // A record whose window or menu has been deleted is no use any more: it is dropped and a
        // new menu is made below.
        if (it->second.window && it->second.menu) return it->second.menu;
        Drop(window);
    }
    QWidget* widget = QWidget::find(static_cast<WId>(window));
    // Handles Qt doesn't know in this process give null, and child widgets are refused, since only
    // top-level windows carry this menu.
    if (!widget || !widget->isWindow()) return nullptr;
    auto* menu = new QMenu(widget);
    widget->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu is the connection's context, so Qt cuts the connection when the menu dies and the
    // captured pointer isn't used afterwards.
    auto request = QObject::connect(widget, &QWidget::customContextMenuRequested, menu,
                                    [widget, menu](const QPoint& at) {
                                        if (!menu->isEmpty() && !TakenByAControl(widget, at))
                                            menu->popup(widget->mapToGlobal(at));
                                    });
    // Captures the handle rather than the widget, since DeliverMessage addresses windows by
    // handle.
    QObject::connect(menu, &QMenu::triggered, menu, [window](QAction* action) {
        bool ok = false;
        UINT id = action->property(IdProperty).toUInt(&ok);
        if (ok && Application)
            Application->DeliverMessage(window, WM_SYSCOMMAND, static_cast<WPARAM>(id), 0);
    });
    // This connection isn't cut by Drop, so a window whose menu was made anew has more than one.
    // That does no harm: erasing a missing key changes nothing.
    QObject::connect(widget, &QObject::destroyed, [window] { Menus().erase(window); });
    Menus()[window] = {widget, menu, request};
    return menu;
}

bool AppendMenu(HMENU menu, UINT flags, UINT id, const std::string& text) {
    if (!menu) return false;
    QAction* action = nullptr;
    if (flags & MF_SEPARATOR) {
        action = menu->addSeparator();
        action->setProperty(IdProperty, 0u);
    } else {
        action = menu->addAction(FromAnsi(text));
        action->setProperty(IdProperty, id);
    }
    action->setProperty(TextProperty, QByteArray::fromStdString(text));
    return true;
}

bool DeleteMenu(HMENU menu, UINT position, UINT flags) {
    if (!menu) return false;
    QList<QAction*> actions = menu->actions();
    QAction* target = nullptr;
    if (flags & MF_BYPOSITION) {
        if (position < static_cast<UINT>(actions.size())) target = actions[position];
    } else {
        // Separators also carry identifier 0 and are passed over, so asking for 0 by command can
        // remove only a text entry.
        for (QAction* a : actions)
            if (!a->isSeparator() && a->property(IdProperty).toUInt() == position) {
                target = a;
                break;
            }
    }
    if (!target) return false;
    // removeAction takes the entry out of the menu but doesn't free it, hence the delete.
    menu->removeAction(target);
    delete target;
    return true;
}

int GetMenuItemCount(HMENU menu) {
    return menu ? static_cast<int>(menu->actions().size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
    if (!menu || position < 0 || position >= menu->actions().size()) return static_cast<UINT>(-1);
    QAction* a = menu->actions()[position];
    return a->isSeparator() ? 0 : a->property(IdProperty).toUInt();
}

std::string GetMenuString(HMENU menu, int position) {
    if (!menu || position < 0 || position >= menu->actions().size()) return {};
    return menu->actions()[position]->property(TextProperty).toByteArray().toStdString();
}

bool ChooseMenuItem(HMENU menu, int position) {
    if (!menu || position < 0 || position >= menu->actions().size()) return false;
    QAction* a = menu->actions()[position];
    if (a->isSeparator()) return false;
    // Fires the same triggered signal as a click, so the identifier reaches the window by the
    // usual route.
    a->trigger();
    return true;
}

} // namespace vcl
