// The image store: the directory of the stored images, and the numbering of the captures by an
// eight-digit counter.
#pragma once

#include <vcl/Classes.h>
#include <vcl/SysUtils.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

class TAddons;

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

// The store's directory and the counter its captures are numbered by. It does the file work of
// the main window's commands on stored files by their bare names; the window asks the questions
// and shows the outcome.
class TImageStore {
  public:
    // The counter is the setting that the configuration file keeps.
    TImageStore(std::string directory, int32_t& counter);
    const std::string& Directory() const { return directory_; }
    std::string PathOf(const std::string& name) const;

    // The saving routine: true when the file is written; false after a failure that it has
    // reported with a result. Whatever else it throws goes on to the caller.
    using TWrite = std::function<bool(const std::string& path, const vcl::TNextFreeName& nextFree)>;
    struct TStoredCapture {
        bool StoreFull = false;       // every number is taken: nothing was written
        bool LibraryTold = false;     // the add-on library had the file, and may have deleted it
        std::string AddonCommandLine; // for the add-on program; "" when it is not to run
    };
    // Stores a capture under the next free number, which a failed write gives back, and hands
    // the stored file to the add-ons.
    TStoredCapture StoreCapture(const TWrite& write, const TAddons& addons);
    // The store holds nothing: the next capture is 00000000.bmp.
    void ResetCounter() { counter_ = -1; }

    // A typed new name as it is taken: without its blanks.
    static std::string TypedName(const std::string& typed);
    enum TRenameResult { rnRenamed, rnNotPlain, rnRefused };
    // Renames a stored file to a typed name. rnNotPlain: the name would lead out of the store
    // or hide the file. Refused: another extension (a changed format is the conversion's
    // business), a taken name, or a name that holds another file than the one asked about.
    TRenameResult Rename(const std::string& oldName, const std::string& typed,
                         const std::optional<vcl::TFileIdentity>& asked);

    static bool AnyNumbered(const std::vector<std::string>& names);
    struct TResequenced {
        bool AllRenamed = true;
        // The first rename of the last pass that failed, and why.
        std::string Blocked, BlockedTarget, Reason;
    };
    // Renumbers the numbered names from 00000000 in the order given, keeping each extension;
    // names follow every rename. Each rename only takes a free name, so a failed pass loses no
    // file; the next pass numbers the same names again and retries what failed, as long as the
    // last one got on. The counter ends at the last number given.
    TResequenced Resequence(std::vector<std::string>& names);

    // Loads a stored file with load; only proof that its contents cannot be decoded
    // (EInvalidGraphic) deletes it. Lack of memory, a file that cannot be opened or read, a
    // codec busy with another picture and anything unforeseen say nothing about the contents.
    void DeleteIfCorrupt(const std::string& name,
                         const std::function<void(const std::string& path)>& load) const;

  private:
    std::string directory_;
    int32_t& counter_;
};
