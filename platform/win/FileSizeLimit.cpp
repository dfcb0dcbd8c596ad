#include "FileSizeLimit.h"

#include <csignal>

namespace win {

void KeepRunningPastFileSizeLimit() {
    std::signal(SIGXFSZ, SIG_IGN);
}

} // namespace win
