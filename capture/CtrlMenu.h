// A command item at the end of a window's own menu (see vcl/SystemMenu.h) that raises OnClick
// when the user chooses it.
#pragma once

#include <vcl/Components.h>
#include <vcl/Forms.h>
#include <vcl/SystemMenu.h>

#include <cstdint>
#include <string>

class TControlMenuItem : public vcl::TComponent {
  public:
    explicit TControlMenuItem(vcl::TComponent* AOwner);
    ~TControlMenuItem() override;

    // Puts the item into the menu once its properties are set.
    void Loaded();

    bool AddSeparator = true;
    // The menu of the program's main window instead of the owner form's.
    bool AppControlMenu = false;
    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption); // cut to 40 characters
    vcl::TNotifyEvent OnClick;

    HWND MenuWindow = 0;
    uint16_t CommandID = 0;

  private:
    std::string caption_;
};

// The last command identifier handed out: identifiers count up from 1 and are never reused.
extern uint16_t LastCommandID;

struct MenuItemRecord;
struct MenuHookRecord {
    HWND Window = 0;
    vcl::HMENU SystemMenu = nullptr;
    vcl::TMessageHandler OldWndProc;
    MenuItemRecord* FirstItem = nullptr;
    MenuItemRecord* LastItem = nullptr;
    MenuHookRecord* Prev = nullptr;
    MenuHookRecord* Next = nullptr;
};

// The message handler put on every window that carries items.
void SysMenuWndProc(HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam);
MenuHookRecord* FindMenuHook(HWND Wnd);
MenuHookRecord* CreateMenuHook(HWND Wnd);
void FreeMenuHook(MenuHookRecord* Record);
