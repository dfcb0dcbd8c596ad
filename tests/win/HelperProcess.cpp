#include "HelperProcess.h"

#include <win/XConnection.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

std::string Run(const std::string& command) {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string out;
    char buffer[512];
    while (pipe && fgets(buffer, sizeof buffer, pipe.get()))
        out += buffer;
    return out;
}
} // namespace

HelperProcess::HelperProcess(const std::vector<std::string>& args) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string path = WINTEST_HELPER;
    std::vector<char*> argv{path.data()};
    std::vector<std::string> copies(args);
    for (std::string& a : copies)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    int rc = posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    toChild_ = in[1];
    if (rc != 0) throw std::runtime_error("cannot start " + path);

    std::unique_ptr<FILE, int (*)(FILE*)> reader(fdopen(out[0], "r"), fclose);
    char line[128];
    while (fgets(line, sizeof line, reader.get())) {
        if (std::strncmp(line, "ready", 5) == 0) return;
        unsigned index = 0, id = 0;
        if (std::sscanf(line, "%u 0x%x", &index, &id) == 2) windows_.push_back(id);
    }
    throw std::runtime_error("the helper ended before its windows were ready");
}

HelperProcess::~HelperProcess() {
    if (toChild_ >= 0) close(toChild_);
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
}

void HelperProcess::Command(const std::string& line) {
    std::string text = line + "\n";
    ASSERT_EQ(write(toChild_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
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
    xcb_flush(d.conn);
}

OwnWindow::~OwnWindow() {
    const win::XDisplay& d = win::Display();
    xcb_destroy_window(d.conn, window_);
    xcb_flush(d.conn);
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end) return condition();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

RECT ManagerFrame(HWND window) {
    std::string id = std::to_string(window);
    std::string out = Run("xwininfo -id " + id);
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
    std::string extents = Run("xprop -id " + id + " _NET_FRAME_EXTENTS");
    int left = 0, right = 0, top = 0, bottom = 0;
    size_t eq = extents.find(" = ");
    if (eq != std::string::npos)
        std::sscanf(extents.c_str() + eq + 3, "%d, %d, %d, %d", &left, &right, &top, &bottom);
    return RECT{r.left - left, r.top - top, r.right + right, r.bottom + bottom};
}

bool ManagerRunning() {
    return Run("xprop -root _NET_SUPPORTING_WM_CHECK").find("window id") != std::string::npos;
}
