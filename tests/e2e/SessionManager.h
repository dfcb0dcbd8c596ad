// A session manager of the test's own (XSMP over ICE): programs started while it lives find it
// through SESSION_MANAGER, and the test asks them to save and to die as a logout does.
#pragma once

#include <chrono>
#include <memory>
#include <string>

class TestSessionManager {
  public:
    // Listens and sets SESSION_MANAGER for the programs the test starts; unsets it when gone.
    TestSessionManager();
    ~TestSessionManager();
    TestSessionManager(const TestSessionManager&) = delete;
    TestSessionManager& operator=(const TestSessionManager&) = delete;

    // Serves connections until a client has registered; false when none did within the time.
    bool WaitForClient(std::chrono::milliseconds timeout);
    // The logout's save request to the client (save both, shutdown, no interaction), served
    // until the client says it is done; false when it did not within the time.
    bool SaveYourself(std::chrono::milliseconds timeout);
    // The end of the logout.
    void Die();

  private:
    struct State;
    std::unique_ptr<State> state_;
};
