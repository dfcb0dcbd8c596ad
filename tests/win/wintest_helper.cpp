// Test helper: opens solid-coloured windows and keeps them until killed or its input closes.
//   wintest_helper [--claim MODULE] SPEC...
// SPEC is TITLE:X,Y,W,H:RRGGBB followed by any of :owner=N (WM_TRANSIENT_FOR the N-th window),
// (or owner=0xID, a window of another program), :child=N (an X child of the N-th window), :iconic
// (starts iconified), :minsize (its size is also its minimum, so no manager shrinks it). Prints "N
// 0xID" for each window, then "ready" once they are shown. Commands on stdin: "iconify N".
#include <win/Instance.h>
#include <win/XConnection.h>

#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

struct Spec {
    std::string title;
    int x = 0, y = 0, w = 1, h = 1;
    uint32_t color = 0;
    int owner = -1, parent = -1;
    xcb_window_t ownerId = 0; // an owner of another program, given by id
    bool iconic = false;
    bool minSize = false;
};

Spec Parse(const std::string& text) {
    Spec s;
    std::vector<std::string> fields;
    std::stringstream in(text);
    for (std::string f; std::getline(in, f, ':');)
        fields.push_back(f);
    if (fields.size() < 3) throw std::runtime_error("bad spec " + text);
    s.title = fields[0];
    std::sscanf(fields[1].c_str(), "%d,%d,%d,%d", &s.x, &s.y, &s.w, &s.h);
    s.color = static_cast<uint32_t>(std::stoul(fields[2], nullptr, 16));
    for (size_t i = 3; i < fields.size(); ++i) {
        if (fields[i].rfind("owner=0x", 0) == 0)
            s.ownerId = static_cast<xcb_window_t>(std::stoul(fields[i].substr(6), nullptr, 16));
        else if (fields[i].rfind("owner=", 0) == 0)
            s.owner = std::stoi(fields[i].substr(6));
        else if (fields[i].rfind("child=", 0) == 0)
            s.parent = std::stoi(fields[i].substr(6));
        else if (fields[i] == "iconic")
            s.iconic = true;
        else if (fields[i] == "minsize")
            s.minSize = true;
    }
    return s;
}

xcb_connection_t* conn;
xcb_window_t root;

void SetProperty(xcb_window_t w, const char* name, xcb_atom_t type, int format, const void* data,
                 uint32_t count) {
    xcb_change_property(conn, XCB_PROP_MODE_REPLACE, w, win::Atom(name), type,
                        static_cast<uint8_t>(format), count, data);
}

bool Viewable(xcb_window_t w) {
    win::XReply<xcb_get_window_attributes_reply_t> a(
        xcb_get_window_attributes_reply(conn, xcb_get_window_attributes(conn, w), nullptr));
    return a && a->map_state == XCB_MAP_STATE_VIEWABLE;
}

bool HasWmState(xcb_window_t w) {
    win::XReply<xcb_get_property_reply_t> p(xcb_get_property_reply(
        conn, xcb_get_property(conn, 0, w, win::Atom("WM_STATE"), XCB_ATOM_ANY, 0, 2), nullptr));
    return p && p->type != XCB_ATOM_NONE;
}

bool ManagerRunning() {
    win::XReply<xcb_get_property_reply_t> p(xcb_get_property_reply(
        conn,
        xcb_get_property(conn, 0, root, win::Atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 0,
                         1),
        nullptr));
    return p && p->type != XCB_ATOM_NONE && xcb_get_property_value_length(p.get()) == 4;
}

template <class Pred> void WaitFor(Pred pred) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!pred() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

void Iconify(xcb_window_t w) {
    if (!ManagerRunning()) {
        xcb_unmap_window(conn, w);
        xcb_flush(conn);
        return;
    }
    xcb_client_message_event_t ev;
    std::memset(&ev, 0, sizeof ev);
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = w;
    ev.type = win::Atom("WM_CHANGE_STATE");
    ev.data.data32[0] = 3; // IconicState
    xcb_send_event(conn, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&ev));
    xcb_flush(conn);
}

} // namespace

int main(int argc, char** argv) {
    const win::XDisplay& d = win::Display();
    if (!d.conn) return 1;
    conn = d.conn;
    root = d.root;
    std::vector<Spec> specs;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--claim" && i + 1 < argc) {
            win::ClaimInstance(argv[++i]);
            continue;
        }
        specs.push_back(Parse(argv[i]));
    }

    uint32_t pid = static_cast<uint32_t>(getpid());
    std::vector<xcb_window_t> windows;
    for (const Spec& s : specs) {
        xcb_window_t w = xcb_generate_id(conn);
        xcb_window_t parent = s.parent >= 0 ? windows.at(s.parent) : root;
        uint32_t values[] = {s.color};
        xcb_create_window(conn, XCB_COPY_FROM_PARENT, w, parent, static_cast<int16_t>(s.x),
                          static_cast<int16_t>(s.y), static_cast<uint16_t>(s.w),
                          static_cast<uint16_t>(s.h), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL, values);
        windows.push_back(w);
        if (s.parent < 0) {
            SetProperty(w, "WM_NAME", XCB_ATOM_STRING, 8, s.title.data(), s.title.size());
            SetProperty(w, "_NET_WM_NAME", win::Atom("UTF8_STRING"), 8, s.title.data(),
                        s.title.size());
            static const char cls[] = "wintest_helper\0Wintest";
            SetProperty(w, "WM_CLASS", XCB_ATOM_STRING, 8, cls, sizeof cls);
            SetProperty(w, "_NET_WM_PID", XCB_ATOM_CARDINAL, 32, &pid, 1);
            // Input hint, and the initial state: normal or iconic.
            uint32_t hints[9] = {1 | 2, 1, s.iconic ? 3u : 1u, 0, 0, 0, 0, 0, 0};
            SetProperty(w, "WM_HINTS", win::Atom("WM_HINTS"), 32, hints, 9);
            // The position and size are the user's: the manager does not place the window.
            uint32_t width = static_cast<uint32_t>(s.w), height = static_cast<uint32_t>(s.h);
            uint32_t size[18] = {(1 | 2) | (s.minSize ? 16u : 0u),
                                 static_cast<uint32_t>(s.x),
                                 static_cast<uint32_t>(s.y),
                                 width,
                                 height,
                                 s.minSize ? width : 0,
                                 s.minSize ? height : 0};
            SetProperty(w, "WM_NORMAL_HINTS", win::Atom("WM_SIZE_HINTS"), 32, size, 18);
            if (s.owner >= 0 || s.ownerId) {
                xcb_window_t owner = s.ownerId ? s.ownerId : windows.at(s.owner);
                SetProperty(w, "WM_TRANSIENT_FOR", XCB_ATOM_WINDOW, 32, &owner, 1);
            }
        }
        xcb_map_window(conn, w);
    }
    xcb_flush(conn);

    bool managed = ManagerRunning();
    for (size_t i = 0; i < specs.size(); ++i) {
        if (specs[i].iconic && managed)
            WaitFor([&] { return HasWmState(windows[i]); });
        else
            WaitFor([&] { return Viewable(windows[i]); });
        if (specs[i].iconic && !managed) Iconify(windows[i]);
    }
    for (size_t i = 0; i < windows.size(); ++i)
        std::printf("%zu 0x%x\n", i, windows[i]);
    std::printf("ready\n");
    std::fflush(stdout);

    for (std::string line; std::getline(std::cin, line);) {
        std::istringstream cmd(line);
        std::string verb;
        size_t index = 0;
        cmd >> verb >> index;
        if (index >= windows.size()) continue;
        if (verb == "iconify") Iconify(windows[index]);
        if (verb == "owner") {
            std::string id;
            cmd >> id;
            auto owner = static_cast<xcb_window_t>(std::stoul(id, nullptr, 16));
            SetProperty(windows[index], "WM_TRANSIENT_FOR", XCB_ATOM_WINDOW, 32, &owner, 1);
            xcb_flush(conn);
        }
    }
    return 0;
}
