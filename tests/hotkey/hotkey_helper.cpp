// A client of DAXOSPRT.DLL for the tests: owns a window, drives the library's entries by
// commands read from stdin and prints every message posted to its window.
//
//   hotkey_helper DLL-PATH
//   register MSG VK [WINDOW]   -> "status N"
//   unregister | status        -> "ok" | "status N"
//   control CODE               -> "result N"
//   claim                      -> "claimed OTHER-WINDOW" (the daxo.exe instance selection)
//   destroy | wep | unload     -> "ok" | "wep N" | "ok"
// At start it prints "window ID"; each posted message as "message MSG WPARAM LPARAM".
#include <hotkey/DAXOSPRT.h>
#include <win/Instance.h>
#include <win/XMessages.h>
#include <win/XConnection.h>

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <iostream>
#include <poll.h>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {
// Runs one X client that loads the given library, creates a window and serves two inputs from a
// single loop: command lines on standard input and events on the X connection. Bind fills the
// table through which the commands call the library, and replies and received messages leave
// through Say as one ordered stream. The library is bound before the window id is printed, so that
// line also means that commands can be served.
struct Entries {
    void* module = nullptr;
    KBREGISTER_PROC kbRegister = nullptr;
    KBUNREGISTER_PROC kbUnregister = nullptr;
    KBREGISTRATIONSTATUS_PROC status = nullptr;
    DAXOCONTROL_PROC control = nullptr;
    int16_t (*wep)(int16_t) = nullptr;
};

bool Bind(Entries& e, const char* path) {
    e.module = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!e.module) return false;
    // The names daxo.exe binds.
    e.kbRegister = reinterpret_cast<KBREGISTER_PROC>(dlsym(e.module, "KBRegister"));
    e.kbUnregister = reinterpret_cast<KBUNREGISTER_PROC>(dlsym(e.module, "KBUnRegister"));
    e.status = reinterpret_cast<KBREGISTRATIONSTATUS_PROC>(dlsym(e.module, "KBREGISTRATIONSTATUS"));
    e.control = reinterpret_cast<DAXOCONTROL_PROC>(dlsym(e.module, "DAXOCONTROL"));
    e.wep = reinterpret_cast<int16_t (*)(int16_t)>(dlsym(e.module, "WEP"));
    return e.kbRegister && e.kbUnregister && e.status && e.control && e.wep;
}

// A piped stdout is fully buffered; std::endl flushes the line, without which the reading process
// would go on waiting for it.
void Say(const std::string& line) {
    std::cout << line << std::endl;
}
} // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const win::XDisplay& d = win::Display();
    if (!d.conn) return 3;
    Entries dll;
    if (!Bind(dll, argv[1])) {
        std::cerr << "cannot bind " << argv[1] << ": " << dlerror() << "\n";
        return 4;
    }

    xcb_window_t window = xcb_generate_id(d.conn);
    xcb_create_window(d.conn, XCB_COPY_FROM_PARENT, window, d.root, 0, 0, 50, 50, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    // xcb just queues requests, so the creation is sent off before the id is announced.
    xcb_flush(d.conn);
    Say("window " + std::to_string(window));

    std::string buffered;
    int xfd = xcb_get_file_descriptor(d.conn);
    for (;;) {
        // Drained before poll: xcb may already have read events into its own queue during a
        // command, and then the descriptor shows nothing to wake for.
        while (auto* raw = xcb_poll_for_event(d.conn)) {
            win::XReply<xcb_generic_event_t> ev(raw);
            win::PostedMessage m;
            if (win::DecodePostedMessage(ev.get(), m) && m.window == window)
                Say("message " + std::to_string(m.message) + " " + std::to_string(m.wParam) + " " +
                    std::to_string(m.lParam));
        }
        // A null from xcb_poll_for_event means either no event or a broken connection; this tells
        // them apart.
        if (xcb_connection_has_error(d.conn)) return 5;
        pollfd fds[2] = {{0, POLLIN, 0}, {xfd, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) continue;
        // POLLHUP alone must also reach the read, whose 0 at the end of input ends the process.
        if (!(fds[0].revents & (POLLIN | POLLHUP))) continue;
        char chunk[512];
        ssize_t n = read(0, chunk, sizeof chunk);
        if (n <= 0) return 0;
        buffered.append(chunk, static_cast<size_t>(n));
        size_t eol;
        // One read may bring several commands or part of one; an unfinished line stays in buffered
        // for the next read.
        while ((eol = buffered.find('\n')) != std::string::npos) {
            std::istringstream in(buffered.substr(0, eol));
            buffered.erase(0, eol + 1);
            std::string cmd;
            in >> cmd;
            if (cmd == "register") {
                unsigned msg = 0, vk = 0;
                // Without a third word the stream is already at its end, so that read stores
                // nothing and the helper's own window stays: "register 1024 116" registers it.
                uint32_t target = window;
                in >> msg >> vk >> target;
                dll.kbRegister(target, static_cast<uint16_t>(msg), static_cast<uint16_t>(vk));
                Say("status " + std::to_string(dll.status()));
            } else if (cmd == "unregister") {
                dll.kbUnregister();
                Say("ok");
            } else if (cmd == "status") {
                Say("status " + std::to_string(dll.status()));
            } else if (cmd == "control") {
                int32_t code = 0;
                in >> code;
                Say("result " + std::to_string(dll.control(code)));
            } else if (cmd == "claim") {
                Say("claimed " + std::to_string(win::ClaimInstance("daxo.exe")));
            } else if (cmd == "destroy") {
                xcb_destroy_window(d.conn, window);
                win::Sync(d.conn);
                Say("ok");
            } else if (cmd == "wep") {
                Say("wep " + std::to_string(dll.wep(0)));
            } else if (cmd == "unload") {
                // The table keeps its pointers after dlclose, so no command that calls the library
                // may follow.
                dlclose(dll.module);
                Say("ok");
            } else if (cmd == "quit") {
                return 0;
            }
        }
    }
}
