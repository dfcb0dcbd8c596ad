#include "ImageStore.h"

#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <memory>
#include <vector>

std::string CaptureFileName(int32_t number) {
    char name[32];
    std::snprintf(name, sizeof name, "%8.8d.bmp", number);
    return name;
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
