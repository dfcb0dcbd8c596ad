// Expansion of the old platform's compressed files (the SZDD form its COMPRESS wrote).
#pragma once

#include <cstdint>

namespace shell {

// Errors of LZCopy (negative results).
constexpr int32_t LZERROR_BADINHANDLE = -1;
constexpr int32_t LZERROR_BADOUTHANDLE = -2;
constexpr int32_t LZERROR_READ = -3;
constexpr int32_t LZERROR_WRITE = -4;
constexpr int32_t LZERROR_GLOBALLOC = -5;
constexpr int32_t LZERROR_BADVALUE = -7;

// Writes the expanded content of the open source file (a compressed file) or its unchanged
// content (any other file), read from its start, to the open target file at its position.
// Returns the number of bytes written, or one of the errors above.
int64_t LZCopy(int sourceHandle, int targetHandle);

} // namespace shell
