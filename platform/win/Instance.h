// One instance of a program at a time: the running instance owns an X selection named after
// its module. The selection's owner window carries the instance's process id (_NET_WM_PID).
#pragma once

#include "Windows.h"

#include <string>

namespace win {

// "_ZELVANE_INSTANCE_" and the module name upper-cased ("daxo.exe" -> ..._DAXO.EXE).
std::string InstanceSelectionName(const std::string& module);
// The owner window of the module's selection, 0 when no instance runs.
HWND RunningInstanceWindow(const std::string& module);
// Claims the selection for this process unless another instance holds it. Returns the other
// instance's owner window when one runs (nothing claimed), 0 when this process is now the
// instance. The claim lasts until the process ends.
HWND ClaimInstance(const std::string& module);
// The process id an instance's owner window carries; 0 when unknown.
uint32_t InstanceProcessId(HWND ownerWindow);

} // namespace win
