#pragma once

#include "Windows.h"

namespace win {
// The display's bell; the kind of sound is not told apart.
void MessageBeep(UINT type);
} // namespace win
