// DAXOCONTROL: starting daxo.exe, or posting a remote command to the registered window.
#pragma once

#include <cstdint>
#include <string>

namespace daxosprt {

// 0, or -1 when daxo.exe could not be started or no live window is registered.
int32_t RemoteControl(int32_t code);
// daxo.exe beside this library when it is there, else the bare name for the program search.
std::string DaxoProgram();

} // namespace daxosprt
