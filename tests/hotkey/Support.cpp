#include "Support.h"

#include <tests/support/Files.h>
#include <tests/support/WaitUntil.h>

#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#ifndef HOTKEY_HELPER
#error HOTKEY_HELPER must name the helper program
#endif

namespace testing_support::hotkey {

namespace fs = std::filesystem;

std::string BuiltLibrary() {
    return BinDir() + "/DAXOSPRT.DLL";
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
    std::vector<std::string> result;
    WaitUntil(
        [&] {
            result.clear();
            std::ifstream in(record);
            for (std::string line; std::getline(in, line);)
                result.push_back(line);
            return result.size() >= lines;
        },
        timeout);
    return result;
}

Helper::Helper(const Options& options) {
    static TempDir scratch;
    ProgramOptions spawn;
    spawn.env = options.env;
    spawn.pipes = true;
    program_ = std::make_unique<Program>(HOTKEY_HELPER, std::vector<std::string>{options.library},
                                         options.workDir.empty() ? scratch.Path() : options.workDir,
                                         spawn);
    while (window_ == 0 && ReadLine(5000ms)) {
        if (!replies_.empty() && replies_.back().rfind("window ", 0) == 0) {
            window_ = static_cast<uint32_t>(std::stoul(replies_.back().substr(7)));
            replies_.pop_back();
        }
    }
    if (!window_) throw std::runtime_error("helper did not start");
}

Helper::~Helper() {
    if (!program_->Running()) return;
    program_->Send("quit\n");
    program_->CloseInput();
    // Killed by the program's end when it does not quit in time.
    program_->WaitExit(2000ms);
}

bool Helper::ReadLine(std::chrono::milliseconds timeout) {
    std::string line;
    if (!program_->ReadLine(line, timeout)) return false;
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

void Helper::Kill() {
    program_->Kill();
}

void Helper::Send(const std::string& command) {
    if (!program_->Send(command + "\n")) throw std::runtime_error("helper gone");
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

bool X::GrabKeyboard() {
    auto* grab =
        xcb_grab_keyboard_reply(conn_,
                                xcb_grab_keyboard(conn_, 0, root_, XCB_CURRENT_TIME,
                                                  XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                                nullptr);
    const bool held = grab && grab->status == XCB_GRAB_STATUS_SUCCESS;
    std::free(grab);
    return held;
}

void X::UngrabKeyboard() {
    xcb_ungrab_keyboard(conn_, XCB_CURRENT_TIME);
    Sync();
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

void X::AnnounceMappingChange() {
    auto* map = xcb_get_modifier_mapping_reply(conn_, xcb_get_modifier_mapping(conn_), nullptr);
    if (!map) throw std::runtime_error("no modifier mapping");
    auto* set = xcb_set_modifier_mapping_reply(
        conn_,
        xcb_set_modifier_mapping(conn_, map->keycodes_per_modifier,
                                 xcb_get_modifier_mapping_keycodes(map)),
        nullptr);
    const bool done = set && set->status == XCB_MAPPING_STATUS_SUCCESS;
    std::free(set);
    std::free(map);
    if (!done) throw std::runtime_error("the modifier mapping was not set");
}

} // namespace testing_support::hotkey
