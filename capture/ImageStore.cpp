#include "ImageStore.h"

#include "Utils.h"

#include <vcl/SysUtils.h>

#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <memory>
#include <vector>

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

std::optional<int32_t> NextFreeCaptureNumber(int32_t counter, const std::string& directory) {
    std::vector<int32_t> taken;
    std::unique_ptr<DIR, int (*)(DIR*)> d(::opendir(directory.c_str()), ::closedir);
    if (d) {
        while (dirent* e = ::readdir(d.get()))
            if (auto n = NumberOf(e->d_name)) taken.push_back(*n);
    }
    std::sort(taken.begin(), taken.end());
    taken.erase(std::unique(taken.begin(), taken.end()), taken.end());
    if (taken.size() > static_cast<size_t>(LargestCaptureNumber)) return std::nullopt;

    // Walk the runs of taken numbers from the candidate on, wrapping once at the end.
    int32_t candidate = NextCaptureNumber(counter);
    auto it = std::lower_bound(taken.begin(), taken.end(), candidate);
    for (size_t steps = 0; steps <= taken.size(); ++steps) {
        if (it == taken.end() || *it != candidate) return candidate;
        ++it;
        candidate = NextCaptureNumber(candidate);
        if (candidate == 0) it = taken.begin();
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
    std::unique_ptr<DIR, int (*)(DIR*)> d(::opendir(directory_.c_str()), ::closedir);
    if (!d) return;
    while (dirent* e = ::readdir(d.get()))
        folded_.insert(Folded(e->d_name));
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
