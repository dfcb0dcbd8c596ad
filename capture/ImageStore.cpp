#include "ImageStore.h"

#include "Addons.h"
#include "Utils.h"

#include <win/Directory.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unordered_set>
#include <utility>

std::string NumberedName(int32_t number, const std::string& extension) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%8.8d", number);
    return digits + extension;
}

std::string CaptureFileName(int32_t number) {
    return NumberedName(number, ".bmp");
}

bool IsNumericName(const std::string& name) {
    return IsInteger(NameWithoutExt(name));
}

bool IsPlainFileName(const std::string& name) {
    return !name.empty() && name[0] != '.' && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

int32_t NextCaptureNumber(int32_t counter) {
    return counter < -1 || counter >= LargestCaptureNumber ? 0 : counter + 1;
}

int32_t PreviousCaptureNumber(int32_t counter) {
    return counter - 1 < 0 ? LargestCaptureNumber : counter - 1;
}

namespace {
// The number a store entry is named after: eight digits and ".bmp" in any case.
std::optional<int32_t> NumberOf(const char* name) {
    int32_t n = 0;
    for (int i = 0; i < 8; ++i) {
        if (name[i] < '0' || name[i] > '9') return std::nullopt;
        n = n * 10 + (name[i] - '0');
    }
    const char* ext = name + 8;
    auto lower = [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); };
    if (ext[0] != '.' || lower(ext[1]) != 'b' || lower(ext[2]) != 'm' || lower(ext[3]) != 'p' ||
        ext[4])
        return std::nullopt;
    return n;
}
} // namespace

namespace {
// Whether an entry is named after the number, ".bmp" in any case: eight looks, no listing.
bool NumberTaken(int32_t number, const std::string& directory) {
    std::string path = directory + "/" + CaptureFileName(number);
    const size_t ext = path.size() - 3;
    for (unsigned upper = 0; upper < 8; ++upper) {
        for (size_t i = 0; i < 3; ++i)
            path[ext + i] = "bmpBMP"[i + (upper >> i & 1) * 3];
        if (win::EntryTypeOf(path) != win::TEntryType::Missing) return true;
    }
    return false;
}
} // namespace

std::optional<int32_t> NextFreeCaptureNumber(int32_t counter, const std::string& directory) {
    // Mostly the number after the counter is free: a large store is then not read through.
    int32_t candidate = NextCaptureNumber(counter);
    for (int look = 0; look < 4; ++look, candidate = NextCaptureNumber(candidate))
        if (!NumberTaken(candidate, directory)) return candidate;

    std::unordered_set<int32_t> taken;
    for (const win::TDirectoryEntry& e :
         win::ListDirectory(directory).value_or(win::TDirectoryEntries()))
        if (auto n = NumberOf(e.Name.c_str())) taken.insert(*n);
    if (taken.size() > static_cast<size_t>(LargestCaptureNumber)) return std::nullopt;
    // Every number taken but one at most: no more than that many steps from the candidate on.
    candidate = NextCaptureNumber(counter);
    for (size_t steps = 0; steps <= taken.size(); ++steps) {
        if (!taken.count(candidate)) return candidate;
        candidate = NextCaptureNumber(candidate);
    }
    return std::nullopt;
}

namespace {
std::string Folded(std::string name) {
    for (char& c : name)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return name;
}
} // namespace

TStoreNames::TStoreNames(std::string directory) : directory_(std::move(directory)) {
    for (const win::TDirectoryEntry& e :
         win::ListDirectory(directory_).value_or(win::TDirectoryEntries()))
        folded_.insert(Folded(e.Name));
}

bool TStoreNames::Taken(const std::string& name) const {
    return folded_.count(Folded(name)) != 0;
}

bool TStoreNames::Rename(const std::string& oldName, const std::string& newName) {
    if (Taken(newName)) return false;
    if (!vcl::RenameFile(directory_ + "/" + oldName, directory_ + "/" + newName)) return false;
    if (auto it = folded_.find(Folded(oldName)); it != folded_.end()) folded_.erase(it);
    folded_.insert(Folded(newName));
    return true;
}

TImageStore::TImageStore(std::string directory, int32_t& counter)
    : directory_(std::move(directory)), counter_(counter) {}

std::string TImageStore::PathOf(const std::string& name) const {
    return directory_ + "/" + name;
}

TImageStore::TStoredCapture TImageStore::StoreCapture(const TWrite& write, const TAddons& addons) {
    TStoredCapture stored;
    std::optional<int32_t> number = NextFreeCaptureNumber(counter_, directory_);
    if (!number) {
        stored.StoreFull = true;
        return stored;
    }
    counter_ = *number;
    std::string path = PathOf(CaptureFileName(*number));
    // Another instance sharing the store may take the number between the look and the file
    // put in place: the capture then goes on to the next free number.
    auto nextFree = [this, &path](const std::string&) -> std::string {
        std::optional<int32_t> next = NextFreeCaptureNumber(counter_, directory_);
        if (!next) return {};
        counter_ = *next;
        return path = PathOf(CaptureFileName(*next));
    };
    if (!write(path, nextFree)) {
        counter_ = PreviousCaptureNumber(counter_);
        return stored;
    }
    stored.LibraryTold = addons.TellLibrary(path);
    stored.AddonCommandLine = addons.ProgramCommandLine(path);
    return stored;
}

std::string TImageStore::TypedName(const std::string& typed) {
    return RemoveSpaces(typed);
}

TImageStore::TRenameResult TImageStore::Rename(const std::string& oldName, const std::string& typed,
                                               const std::optional<vcl::TFileIdentity>& asked) {
    const std::string newName = TypedName(typed);
    if (!IsPlainFileName(newName)) return rnNotPlain;
    using vcl::ExtractFileExt, vcl::UpperCase;
    if (UpperCase(ExtractFileExt(newName)) != UpperCase(ExtractFileExt(oldName))) return rnRefused;
    if (vcl::FileIdentity(PathOf(oldName)) != asked) return rnRefused;
    return TStoreNames(directory_).Rename(oldName, newName) ? rnRenamed : rnRefused;
}

bool TImageStore::AnyNumbered(const std::vector<std::string>& names) {
    return std::any_of(names.begin(), names.end(), IsNumericName);
}

TImageStore::TResequenced TImageStore::Resequence(std::vector<std::string>& names) {
    constexpr uint8_t LastPass = 255;
    uint8_t Pass = 0;
    int renamed;
    TResequenced result;
    do {
        ++Pass;
        result = TResequenced();
        renamed = 0;
        counter_ = -1;
        TStoreNames store(directory_);
        for (std::string& Name : names) {
            if (!IsNumericName(Name)) continue;
            ++counter_;
            const std::string NewName = NumberedName(counter_, vcl::ExtractFileExt(Name));
            if (NewName == Name) continue;
            if (store.Rename(Name, NewName)) {
                Name = NewName;
                ++renamed;
            } else {
                if (result.AllRenamed) {
                    result.Blocked = Name;
                    result.BlockedTarget = NewName;
                    result.Reason = store.Taken(NewName) ? "another file holds that name"
                                                         : std::strerror(errno);
                }
                result.AllRenamed = false;
            }
        }
    } while (!result.AllRenamed && renamed > 0 && Pass < LastPass);
    return result;
}

void TImageStore::DeleteIfCorrupt(const std::string& name,
                                  const std::function<void(const std::string& path)>& load) const {
    const std::string path = PathOf(name);
    try {
        load(path);
    } catch (const vcl::EInvalidGraphic&) {
        vcl::DeleteFile(path);
    } catch (...) {
    }
}
