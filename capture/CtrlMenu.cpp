#include "CtrlMenu.h"

uint16_t LastCommandID = 0;

struct MenuItemRecord {
    uint16_t CommandID = 0;
    TControlMenuItem* Component = nullptr;
    MenuItemRecord* Prev = nullptr;
    MenuItemRecord* Next = nullptr;
};

namespace {
constexpr size_t MaxCaptionLength = 40;
MenuHookRecord* MenuHookHead = nullptr;
MenuHookRecord* MenuHookTail = nullptr;
} // namespace

TControlMenuItem::TControlMenuItem(vcl::TComponent* AOwner) : vcl::TComponent(AOwner) {}

void TControlMenuItem::SetCaption(const std::string& caption) {
    caption_ = caption.substr(0, MaxCaptionLength);
}

void TControlMenuItem::Loaded() {
    if (AppControlMenu) {
        QWidget* main = vcl::Application ? vcl::Application->MainForm() : nullptr;
        MenuWindow = main ? static_cast<HWND>(main->winId()) : 0;
    } else if (auto* form = dynamic_cast<QWidget*>(Owner())) {
        MenuWindow = static_cast<HWND>(form->window()->winId());
    }
    // Without a window there is no menu to put the item in.
    if (!MenuWindow) return;
    CommandID = ++LastCommandID;

    MenuHookRecord* Record = FindMenuHook(MenuWindow);
    if (!Record) Record = CreateMenuHook(MenuWindow);
    auto* item = new MenuItemRecord{CommandID, this, Record->LastItem, nullptr};
    if (Record->LastItem)
        Record->LastItem->Next = item;
    else
        Record->FirstItem = item;
    Record->LastItem = item;

    if (AddSeparator) vcl::AppendMenu(Record->SystemMenu, vcl::MF_SEPARATOR, 0, "");
    vcl::AppendMenu(Record->SystemMenu, vcl::MF_STRING, CommandID, caption_);
}

TControlMenuItem::~TControlMenuItem() {
    MenuHookRecord* Record = MenuWindow ? FindMenuHook(MenuWindow) : nullptr;
    if (!Record) return;
    // While the program ends its windows are going away; their menus are left alone.
    bool terminating = !vcl::Application || vcl::Application->Terminated();
    if (!terminating && AddSeparator) {
        for (int i = vcl::GetMenuItemCount(Record->SystemMenu) - 1; i >= 0; --i) {
            if (vcl::GetMenuItemID(Record->SystemMenu, i) != CommandID) continue;
            if (i > 0 && vcl::GetMenuItemID(Record->SystemMenu, i - 1) == 0)
                vcl::DeleteMenu(Record->SystemMenu, i - 1, vcl::MF_BYPOSITION);
            break;
        }
    }
    if (!terminating) vcl::DeleteMenu(Record->SystemMenu, CommandID, vcl::MF_BYCOMMAND);

    for (MenuItemRecord* item = Record->FirstItem; item; item = item->Next) {
        if (item->Component != this) continue;
        (item->Prev ? item->Prev->Next : Record->FirstItem) = item->Next;
        (item->Next ? item->Next->Prev : Record->LastItem) = item->Prev;
        delete item;
        break;
    }
    if (!Record->FirstItem) FreeMenuHook(Record);
}

MenuHookRecord* FindMenuHook(HWND Wnd) {
    for (MenuHookRecord* r = MenuHookHead; r; r = r->Next)
        if (r->Window == Wnd) return r;
    return nullptr;
}

MenuHookRecord* CreateMenuHook(HWND Wnd) {
    auto* Record = new MenuHookRecord;
    Record->Prev = MenuHookTail;
    (MenuHookTail ? MenuHookTail->Next : MenuHookHead) = Record;
    MenuHookTail = Record;
    Record->Window = Wnd;
    Record->SystemMenu = vcl::GetSystemMenu(Wnd, false);
    if (vcl::Application)
        Record->OldWndProc = vcl::Application->ReplaceMessageHandler(
            Wnd, [Wnd](UINT m, WPARAM w, LPARAM l) { SysMenuWndProc(Wnd, m, w, l); });
    return Record;
}

void FreeMenuHook(MenuHookRecord* Record) {
    if (!Record) return;
    if (vcl::Application)
        vcl::Application->ReplaceMessageHandler(Record->Window, std::move(Record->OldWndProc));
    vcl::GetSystemMenu(Record->Window, true);
    (Record->Prev ? Record->Prev->Next : MenuHookHead) = Record->Next;
    (Record->Next ? Record->Next->Prev : MenuHookTail) = Record->Prev;
    delete Record;
}

void SysMenuWndProc(HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    MenuHookRecord* Record = FindMenuHook(Wnd);
    if (!Record) return;
    auto command = static_cast<uint32_t>(wParam);
    if (Msg == WM_SYSCOMMAND && command >= 1 && command <= LastCommandID) {
        for (MenuItemRecord* item = Record->FirstItem; item; item = item->Next) {
            if (item->CommandID != command) continue;
            if (item->Component->OnClick) item->Component->OnClick(item->Component);
            break;
        }
        return;
    }
    if (Record->OldWndProc) Record->OldWndProc(Msg, wParam, lParam);
}
