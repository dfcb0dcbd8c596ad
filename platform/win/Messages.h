// Posted messages between windows of any process.
#pragma once

#include "Windows.h"

namespace win {

// Queues the message for the window; false when the window does not exist.
BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

} // namespace win
