/*
 * Starts the window helper, talks to it through pipes, and gives the tests a view of X that does
 * not pass through the window services. The helper's output names its windows line by line until a
 * ready line ends the constructor; later commands go to its input. The frame and manager queries
 * run xwininfo and xprop and pick values out of their text, so they depend on its wording.
 */
#include "HelperProcess.h"

#include <win/XConnection.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

namespace testing_support {

HelperProcess::HelperProcess(const std::vector<std::string>& args)
    : program_(WINTEST_HELPER, args, "", {.pipes = true}) {
    std::string line;
    while (program_.ReadLine(line, std::chrono::seconds(10))) {
        if (line.rfind("ready", 0) == 0) return;
        unsigned index = 0, id = 0;
        // A line such as "0 0x1a00003" adds a window. The index only helps to recognise the line;
        // the position in windows_ comes from the order in which the helper prints.
        if (std::sscanf(line.c_str(), "%u 0x%x", &index, &id) == 2) windows_.push_back(id);
    }
    throw std::runtime_error("the helper ended before its windows were ready");
}

void HelperProcess::Command(const std::string& line) {
    ASSERT_TRUE(program_.Send(line + "\n"));
}

OwnWindow::OwnWindow(int x, int y, int width, int height, uint32_t rgb) {
    const win::XDisplay& d = win::Display();
    window_ = xcb_generate_id(d.conn);
    xcb_create_window(d.conn, XCB_COPY_FROM_PARENT, window_, d.root, static_cast<int16_t>(x),
                      static_cast<int16_t>(y), static_cast<uint16_t>(width),
                      static_cast<uint16_t>(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL, &rgb);
    uint32_t pid = static_cast<uint32_t>(getpid());
    xcb_change_property(d.conn, XCB_PROP_MODE_REPLACE, window_, win::Atom("_NET_WM_PID"),
                        XCB_ATOM_CARDINAL, 32, 1, &pid);
    xcb_map_window(d.conn, window_);
    // Requests wait in xcb's buffer, and nothing here asks for a reply that would push them out.
    xcb_flush(d.conn);
}

OwnWindow::~OwnWindow() {
    const win::XDisplay& d = win::Display();
    xcb_destroy_window(d.conn, window_);
    xcb_flush(d.conn);
}

RECT ManagerFrame(HWND window) {
    std::string id = std::to_string(window);
    std::string out = RunToEnd({"xwininfo", "-id", id}).output;
    std::map<std::string, int> v;
    for (const char* key : {"Absolute upper-left X:", "Absolute upper-left Y:", "Width:", "Height:",
                            "Border width:"}) {
        size_t at = out.find(key);
        if (at != std::string::npos) v[key] = std::atoi(out.c_str() + at + std::strlen(key));
    }
    int b = v["Border width:"];
    RECT r{v["Absolute upper-left X:"] - b, v["Absolute upper-left Y:"] - b, 0, 0};
    r.right = r.left + v["Width:"] + 2 * b;
    r.bottom = r.top + v["Height:"] + 2 * b;
    // The manager's decorations, as it announces them: left, right, top, bottom.
    std::string extents = RunToEnd({"xprop", "-id", id, "_NET_FRAME_EXTENTS"}).output;
    int left = 0, right = 0, top = 0, bottom = 0;
    // Without the property there is no " = " and the four values stay 0. With 4, 4, 24, 4, a
    // window of 200 by 100 at 104,124 gives 100,100 to 308,228.
    size_t eq = extents.find(" = ");
    if (eq != std::string::npos)
        std::sscanf(extents.c_str() + eq + 3, "%d, %d, %d, %d", &left, &right, &top, &bottom);
    return RECT{r.left - left, r.top - top, r.right + right, r.bottom + bottom};
}

bool ManagerRunning() {
    return RunToEnd({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}).output.find("window id") !=
           std::string::npos;
}

} // namespace testing_support
