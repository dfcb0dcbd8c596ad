#include "SessionManager.h"

#include <X11/ICE/ICEconn.h>
#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>

#include <poll.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <vector>

namespace {
Bool AllowEveryHost(char*) {
    return True;
}
// The library's default handlers end the process when a client goes away.
void IgnoreIoError(IceConn) {}
void IgnoreSmsError(SmsConn, Bool, int, unsigned long, int, int, SmPointer) {}
} // namespace

struct TestSessionManager::State {
    int listenCount = 0;
    IceListenObj* listeners = nullptr;
    std::vector<IceConn> connections;
    SmsConn client = nullptr;
    bool saveDone = false;

    static Status NewClient(SmsConn, SmPointer data, unsigned long* mask, SmsCallbacks* callbacks,
                            char**) {
        auto* self = static_cast<State*>(data);
        *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
                SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask |
                SmsSaveYourselfDoneProcMask | SmsCloseConnectionProcMask |
                SmsSetPropertiesProcMask | SmsDeletePropertiesProcMask | SmsGetPropertiesProcMask;
        callbacks->register_client = {[](SmsConn c, SmPointer d, char* previous) -> Status {
                                          auto* s = static_cast<State*>(d);
                                          std::free(previous);
                                          char* id = SmsGenerateClientID(c);
                                          SmsRegisterClientReply(c, id);
                                          std::free(id);
                                          s->client = c;
                                          return 1;
                                      },
                                      self};
        callbacks->interact_request = {[](SmsConn c, SmPointer, int) { SmsInteract(c); }, self};
        callbacks->interact_done = {[](SmsConn, SmPointer, Bool) {}, self};
        callbacks->save_yourself_request = {[](SmsConn, SmPointer, int, Bool, int, Bool, Bool) {},
                                            self};
        callbacks->save_yourself_phase2_request = {
            [](SmsConn c, SmPointer) { SmsSaveYourselfPhase2(c); }, self};
        callbacks->save_yourself_done = {
            [](SmsConn, SmPointer d, Bool) { static_cast<State*>(d)->saveDone = true; }, self};
        callbacks->close_connection = {[](SmsConn c, SmPointer d, int count, char** reasons) {
                                           auto* s = static_cast<State*>(d);
                                           SmFreeReasons(count, reasons);
                                           if (s->client == c) s->client = nullptr;
                                           SmsCleanUp(c);
                                       },
                                       self};
        callbacks->set_properties = {[](SmsConn, SmPointer, int count, SmProp** props) {
                                         for (int i = 0; i < count; ++i)
                                             SmFreeProperty(props[i]);
                                         std::free(props);
                                     },
                                     self};
        callbacks->delete_properties = {[](SmsConn, SmPointer, int count, char** names) {
                                            for (int i = 0; i < count; ++i)
                                                std::free(names[i]);
                                            std::free(names);
                                        },
                                        self};
        callbacks->get_properties = {
            [](SmsConn c, SmPointer) { SmsReturnProperties(c, 0, nullptr); }, self};
        return 1;
    }

    // Accepts and serves connections until done() holds or the time is up.
    bool ServeUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
        auto end = std::chrono::steady_clock::now() + timeout;
        while (!done()) {
            if (std::chrono::steady_clock::now() >= end) return false;
            std::vector<pollfd> fds;
            for (int i = 0; i < listenCount; ++i)
                fds.push_back({IceGetListenConnectionNumber(listeners[i]), POLLIN, 0});
            for (IceConn c : connections)
                fds.push_back({IceConnectionNumber(c), POLLIN, 0});
            if (::poll(fds.data(), fds.size(), 10) <= 0) continue;
            for (int i = 0; i < listenCount; ++i) {
                if (!(fds[i].revents & POLLIN)) continue;
                IceAcceptStatus status;
                if (IceConn c = IceAcceptConnection(listeners[i], &status))
                    connections.push_back(c);
            }
            std::vector<IceConn> gone;
            for (size_t i = 0; i < connections.size(); ++i) {
                if (!(fds[listenCount + i].revents & (POLLIN | POLLHUP))) continue;
                if (IceProcessMessages(connections[i], nullptr, nullptr) ==
                    IceProcessMessagesIOError)
                    gone.push_back(connections[i]);
            }
            for (IceConn c : gone) {
                connections.erase(std::find(connections.begin(), connections.end(), c));
                IceSetShutdownNegotiation(c, False);
                IceCloseConnection(c);
            }
        }
        return true;
    }
};

TestSessionManager::TestSessionManager() : state_(std::make_unique<State>()) {
    IceSetIOErrorHandler(IgnoreIoError);
    SmsSetErrorHandler(IgnoreSmsError);
    char error[256] = "";
    if (!SmsInitialize("zelvane-test", "1", State::NewClient, state_.get(), AllowEveryHost,
                       sizeof error, error) ||
        !IceListenForConnections(&state_->listenCount, &state_->listeners, sizeof error, error))
        throw std::runtime_error(std::string("no session manager: ") + error);
    for (int i = 0; i < state_->listenCount; ++i)
        IceSetHostBasedAuthProc(state_->listeners[i], AllowEveryHost);
    char* ids = IceComposeNetworkIdList(state_->listenCount, state_->listeners);
    ::setenv("SESSION_MANAGER", ids, 1);
    std::free(ids);
}

TestSessionManager::~TestSessionManager() {
    ::unsetenv("SESSION_MANAGER");
    for (IceConn c : state_->connections) {
        IceSetShutdownNegotiation(c, False);
        IceCloseConnection(c);
    }
    IceFreeListenObjs(state_->listenCount, state_->listeners);
}

bool TestSessionManager::WaitForClient(std::chrono::milliseconds timeout) {
    return state_->ServeUntil([this] { return state_->client != nullptr; }, timeout);
}

bool TestSessionManager::SaveYourself(std::chrono::milliseconds timeout) {
    if (!state_->client) return false;
    state_->saveDone = false;
    SmsSaveYourself(state_->client, SmSaveBoth, True, SmInteractStyleNone, False);
    return state_->ServeUntil([this] { return state_->saveDone; }, timeout);
}

void TestSessionManager::Die() {
    if (!state_->client) return;
    SmsDie(state_->client);
    // The client closes the connection as it ends; what it still sends is taken.
    state_->ServeUntil([this] { return state_->client == nullptr; }, std::chrono::seconds(5));
}
