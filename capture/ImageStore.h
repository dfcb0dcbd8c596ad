// Numbering of the image store: captures are named after an eight-digit counter.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>

constexpr int32_t LargestCaptureNumber = 99999999;

// "%8.8d" of the number plus the extension as given.
std::string NumberedName(int32_t number, const std::string& extension);
// "%8.8d" of the number plus ".bmp".
std::string CaptureFileName(int32_t number);
// A name whose part before its last four characters is an integer: renumbering takes it.
bool IsNumericName(const std::string& name);
// A typed name that stays in the directory it is given for and in its list: not empty, no "/",
// not starting with "." (which hides a file, and makes "." and "..").
bool IsPlainFileName(const std::string& name);
// The number after the counter: one more, 0 after 99,999,999.
int32_t NextCaptureNumber(int32_t counter);
// The number before it, 99,999,999 before 0: a failed save gives its number back.
int32_t PreviousCaptureNumber(int32_t counter);
// The first number after the counter (in the order NextCaptureNumber gives) that no entry of
// the directory is named after, names compared without regard to case; one read of the
// directory. Nothing when every number is taken.
std::optional<int32_t> NextFreeCaptureNumber(int32_t counter, const std::string& directory);

// The names in one directory, compared without regard to case as the old platform did, read
// once. Renames within the directory never replace a file, whatever the case of its name.
class TStoreNames {
  public:
    explicit TStoreNames(std::string directory);
    bool Taken(const std::string& name) const;
    // False when newName is taken or the rename fails; the names follow a rename that succeeds.
    bool Rename(const std::string& oldName, const std::string& newName);

  private:
    std::string directory_;
    std::unordered_multiset<std::string> folded_;
};
