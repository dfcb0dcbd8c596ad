// Waiting for something another process or the event loop brings about.
#pragma once

#include <chrono>
#include <functional>

namespace testing_support {

// Polls until the condition holds or the time is up; the application's events, when it has an
// application object, are served meanwhile. Returns the condition's last value.
bool WaitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds timeout = std::chrono::seconds(3));

} // namespace testing_support
