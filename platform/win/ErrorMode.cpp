#include "ErrorMode.h"

namespace win {

namespace {
UINT CurrentErrorMode = 0;
}

UINT SetErrorMode(UINT mode) {
    UINT previous = CurrentErrorMode;
    CurrentErrorMode = mode;
    return previous;
}

} // namespace win
