// The keyboard hook: a thread with an X connection of its own in every process that has
// registered a window. One of them on the desktop is the hook: it grabs the registered key on
// the root window and posts each release to the registered window, and it follows the shared
// registration, so a new registration from any process moves the grab. The others stand by:
// when the hook goes (its process unloads the library or ends) while the registration names
// one of their process's windows, that one takes the hook over.
#pragma once

#include <xcb/xcb.h>

#include <memory>

namespace win {

class KeyHook {
  public:
    // Connects and starts the thread, which becomes the hook when there is no live one and the
    // registration is its process's; nullptr when no display can be reached.
    static std::unique_ptr<KeyHook> Start();
    // Drops the grab, hands the hook on and ends the thread.
    ~KeyHook();

    // A window this process registered.
    void Own(xcb_window_t window);
    // False once the display went away.
    bool Running() const;

    KeyHook(const KeyHook&) = delete;
    KeyHook& operator=(const KeyHook&) = delete;

  private:
    struct Impl;
    explicit KeyHook(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace win
