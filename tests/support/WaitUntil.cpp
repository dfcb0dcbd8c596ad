/*
 * Each round tests the condition first, then the steady-clock deadline, then serves events and
 * sleeps 5 ms.
 */
#include "WaitUntil.h"

#include <QCoreApplication>

#include <thread>

namespace testing_support {

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    auto end = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        // Asked once more, so a change during the last sleep still counts.
        if (std::chrono::steady_clock::now() >= end) return condition();
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

} // namespace testing_support
