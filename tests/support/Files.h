// Whole files read and written by the tests, and where the build put the programs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

std::string BinDir(); // where daxo.exe, DAXOSPRT.DLL and gxjpeg.dll are built
std::vector<uint8_t> ReadFileBytes(const std::string& path); // empty when it cannot be read
std::string ReadFileText(const std::string& path);           // "" when it cannot be read
// Raises std::runtime_error when the file cannot be written: the test would go on with
// another file than it meant.
void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);

} // namespace testing_support
