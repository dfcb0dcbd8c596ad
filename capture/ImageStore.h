// Numbering of the image store: captures are named after an eight-digit counter.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

constexpr int32_t LargestCaptureNumber = 99999999;

// "%8.8d" of the number plus ".bmp".
std::string CaptureFileName(int32_t number);
// The number after the counter: one more, 0 after 99,999,999.
int32_t NextCaptureNumber(int32_t counter);
// The number before it, 99,999,999 before 0: a failed save gives its number back.
int32_t PreviousCaptureNumber(int32_t counter);
// The first number after the counter (in the order NextCaptureNumber gives) that no entry of
// the directory is named after, names compared without regard to case; one read of the
// directory. Nothing when every number is taken.
std::optional<int32_t> NextFreeCaptureNumber(int32_t counter, const std::string& directory);
