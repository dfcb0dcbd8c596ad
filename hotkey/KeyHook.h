// The keyboard hook: a thread with an X connection of its own that grabs the registered key on
// the root window and posts each release to the registered window. It follows the shared
// registration on the root window, so a new registration from any process moves the grab.
#pragma once

#include <xcb/xcb.h>

#include <memory>

namespace daxosprt {

class KeyHook {
  public:
    // Connects, announces itself as the hook and grabs the registered key; nullptr when no
    // display can be reached.
    static std::unique_ptr<KeyHook> Start();
    // Drops the grab, withdraws the hook and ends the thread.
    ~KeyHook();

    // The hook's own window, named in the shared state while this hook is the one.
    xcb_window_t OwnerWindow() const;
    // False once the hook was withdrawn (KBUNREGISTER in any process) or the display went away.
    bool Running() const;

    KeyHook(const KeyHook&) = delete;
    KeyHook& operator=(const KeyHook&) = delete;

  private:
    struct Impl;
    explicit KeyHook(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace daxosprt
