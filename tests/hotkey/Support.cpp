#include "Support.h"

#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#ifndef HOTKEY_HELPER
#error HOTKEY_HELPER must name the helper program
#endif

namespace hotkeytest {

namespace fs = std::filesystem;

std::string BuiltLibrary() {
    const char* dir = std::getenv("ZELVANE_BIN_DIR");
    return std::string(dir ? dir : ".") + "/DAXOSPRT.DLL";
}

TempDir::TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "hotkey-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp");
    path_ = tmpl;
}

TempDir::~TempDir() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

void WriteRecorder(const std::string& path, const std::string& record) {
    {
        std::ofstream out(path);
        out << "#!/bin/sh\necho \"$0 $*\" >> '" << record << "'\n";
    }
    fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
}

std::vector<std::string> ReadRecord(const std::string& record, size_t lines,
                                    std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    std::vector<std::string> result;
    for (;;) {
        result.clear();
        std::ifstream in(record);
        for (std::string line; std::getline(in, line);)
            result.push_back(line);
        if (result.size() >= lines || std::chrono::steady_clock::now() > deadline) return result;
        std::this_thread::sleep_for(20ms);
    }
}

Helper::Helper(const Options& options) {
    static TempDir scratch;
    int toChild[2], fromChild[2];
    if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0) throw std::runtime_error("pipe");
    std::string workDir = options.workDir.empty() ? scratch.path() : options.workDir;
    pid_ = ::fork();
    if (pid_ == 0) {
        ::dup2(toChild[0], 0);
        ::dup2(fromChild[1], 1);
        ::close(toChild[0]);
        ::close(toChild[1]);
        ::close(fromChild[0]);
        ::close(fromChild[1]);
        if (::chdir(workDir.c_str()) != 0) ::_exit(126);
        for (const auto& [name, value] : options.env)
            ::setenv(name.c_str(), value.c_str(), 1);
        ::execl(HOTKEY_HELPER, HOTKEY_HELPER, options.library.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(toChild[0]);
    ::close(fromChild[1]);
    in_ = toChild[1];
    out_ = fromChild[0];
    while (window_ == 0 && ReadLine(5000ms)) {
        if (!replies_.empty() && replies_.back().rfind("window ", 0) == 0) {
            window_ = static_cast<uint32_t>(std::stoul(replies_.back().substr(7)));
            replies_.pop_back();
        }
    }
    if (!window_) throw std::runtime_error("helper did not start");
}

Helper::~Helper() {
    if (pid_ < 0) return;
    ssize_t ignored = ::write(in_, "quit\n", 5);
    (void)ignored;
    ::close(in_);
    int status;
    for (int i = 0; i < 100; ++i) {
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            ::close(out_);
            return;
        }
        std::this_thread::sleep_for(20ms);
    }
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, &status, 0);
    ::close(out_);
}

bool Helper::ReadLine(std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        size_t eol = buffer_.find('\n');
        if (eol != std::string::npos) {
            std::string line = buffer_.substr(0, eol);
            buffer_.erase(0, eol + 1);
            std::istringstream in(line);
            std::string word;
            in >> word;
            if (word == "message") {
                Posted p{};
                in >> p.message >> p.wParam >> p.lParam;
                messages_.push_back(p);
            } else {
                replies_.push_back(line);
            }
            return true;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd fd{out_, POLLIN, 0};
        if (::poll(&fd, 1, static_cast<int>(left.count())) <= 0) continue;
        char chunk[512];
        ssize_t n = ::read(out_, chunk, sizeof chunk);
        if (n <= 0) return false;
        buffer_.append(chunk, static_cast<size_t>(n));
    }
}

void Helper::Kill() {
    ::kill(pid_, SIGKILL);
    int status;
    ::waitpid(pid_, &status, 0);
    ::close(in_);
    ::close(out_);
    pid_ = -1;
}

void Helper::Send(const std::string& command) {
    std::string line = command + "\n";
    if (::write(in_, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
        throw std::runtime_error("helper gone");
}

std::string Helper::Reply() {
    while (replies_.empty()) {
        if (!ReadLine(10000ms)) throw std::runtime_error("no reply");
    }
    std::string reply = replies_.front();
    replies_.erase(replies_.begin());
    size_t space = reply.find(' ');
    return space == std::string::npos ? std::string() : reply.substr(space + 1);
}

int Helper::Register(uint32_t message, uint16_t virtualKey) {
    return std::stoi(Ask("register " + std::to_string(message) + " " + std::to_string(virtualKey)));
}

std::vector<Posted> Helper::Messages(size_t count, std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (messages_.size() < count) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !ReadLine(left)) break;
    }
    return messages_;
}

std::vector<Posted> Helper::MessagesAfterQuiet(std::chrono::milliseconds quiet) {
    auto deadline = std::chrono::steady_clock::now() + quiet;
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        ReadLine(left);
    }
    return messages_;
}

void Helper::ClearMessages() {
    messages_.clear();
}

X::X() {
    int screen = 0;
    conn_ = xcb_connect(nullptr, &screen);
    if (xcb_connection_has_error(conn_)) throw std::runtime_error("no display");
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(conn_));
    for (int i = 0; i < screen; ++i)
        xcb_screen_next(&it);
    root_ = it.data->root;
}

X::~X() {
    xcb_disconnect(conn_);
}

xcb_keycode_t X::KeyCode(uint32_t keysym) const {
    xcb_key_symbols_t* syms = xcb_key_symbols_alloc(conn_);
    xcb_keycode_t* codes = xcb_key_symbols_get_keycode(syms, keysym);
    xcb_keycode_t code = codes ? codes[0] : 0;
    std::free(codes);
    xcb_key_symbols_free(syms);
    return code;
}

void X::Sync() {
    std::free(xcb_get_input_focus_reply(conn_, xcb_get_input_focus(conn_), nullptr));
}

void X::Press(xcb_keycode_t code) {
    xcb_test_fake_input(conn_, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    Sync();
    // Distinct server timestamps: equal ones mark auto-repeat.
    std::this_thread::sleep_for(15ms);
}

void X::Release(xcb_keycode_t code) {
    xcb_test_fake_input(conn_, XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    Sync();
    std::this_thread::sleep_for(15ms);
}

void X::Tap(xcb_keycode_t code, const std::vector<xcb_keycode_t>& modifiers) {
    for (xcb_keycode_t m : modifiers)
        Press(m);
    Press(code);
    Release(code);
    for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it)
        Release(*it);
}

bool X::TryGrab(xcb_keycode_t code) {
    xcb_generic_error_t* error =
        xcb_request_check(conn_, xcb_grab_key_checked(conn_, 0, root_, 0, code, XCB_GRAB_MODE_ASYNC,
                                                      XCB_GRAB_MODE_ASYNC));
    std::free(error);
    return error == nullptr;
}

void X::Ungrab(xcb_keycode_t code) {
    xcb_ungrab_key(conn_, code, root_, XCB_MOD_MASK_ANY);
    Sync();
}

xcb_atom_t X::Atom(const std::string& name) {
    auto* reply = xcb_intern_atom_reply(
        conn_, xcb_intern_atom(conn_, 0, static_cast<uint16_t>(name.size()), name.c_str()),
        nullptr);
    xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

void X::ResetLibraryState() {
    for (const char* name :
         {"_ZELVANE_DAXOSPRT_TARGET", "_ZELVANE_DAXOSPRT_HOOK", "_ZELVANE_DAXOSPRT_STATUS"})
        xcb_delete_property(conn_, root_, Atom(name));
    Sync();
}

bool X::HasRootProperty(const std::string& name) {
    auto* reply = xcb_get_property_reply(
        conn_, xcb_get_property(conn_, 0, root_, Atom(name), XCB_ATOM_ANY, 0, 4), nullptr);
    bool present = reply && reply->type != XCB_ATOM_NONE;
    std::free(reply);
    return present;
}

uint32_t X::LibraryValue(const std::string& name) {
    auto* reply =
        xcb_get_property_reply(conn_,
                               xcb_get_property(conn_, 0, root_, Atom("_ZELVANE_DAXOSPRT_" + name),
                                                XCB_ATOM_CARDINAL, 0, 1),
                               nullptr);
    uint32_t value = 0;
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
        value = *static_cast<const uint32_t*>(xcb_get_property_value(reply));
    std::free(reply);
    return value;
}

void X::SetTargetProperty(uint32_t window, uint32_t message, uint32_t key) {
    uint32_t values[4] = {window, message, key, 1};
    xcb_change_property(conn_, XCB_PROP_MODE_REPLACE, root_, Atom("_ZELVANE_DAXOSPRT_TARGET"),
                        XCB_ATOM_CARDINAL, 32, 4, values);
    Sync();
}

} // namespace hotkeytest
