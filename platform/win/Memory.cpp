#include "Memory.h"

#include <fstream>
#include <malloc.h>
#include <sstream>

namespace win {

namespace {
// A "Name:   1234 kB" line's value in bytes; false when the file has no such line.
bool Field(const std::string& meminfo, const std::string& name, uint64_t& bytes) {
    std::istringstream in(meminfo);
    for (std::string line; std::getline(in, line);) {
        if (line.compare(0, name.size() + 1, name + ":") != 0) continue;
        std::istringstream value(line.substr(name.size() + 1));
        uint64_t kb = 0;
        if (!(value >> kb)) return false;
        bytes = kb * 1024;
        return true;
    }
    return false;
}

std::optional<uint64_t> freeSpaceOverride;

std::string ReadMeminfo() {
    std::ifstream in("/proc/meminfo");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
} // namespace

uint64_t FreeSpaceOf(const std::string& meminfo) {
    uint64_t bytes = 0;
    if (!Field(meminfo, "MemAvailable", bytes)) Field(meminfo, "MemFree", bytes);
    return bytes;
}

uint16_t FreeResourcesOf(const std::string& meminfo) {
    uint64_t total = 0;
    if (!Field(meminfo, "MemTotal", total) || total == 0) return 0;
    uint64_t free = FreeSpaceOf(meminfo);
    if (free >= total) return 100;
    return static_cast<uint16_t>(free * 100 / total);
}

uint64_t GetFreeSpace(uint16_t) {
    return freeSpaceOverride ? *freeSpaceOverride : FreeSpaceOf(ReadMeminfo());
}

void SetFreeSpaceOverride(std::optional<uint64_t> bytes) {
    freeSpaceOverride = bytes;
}

uint16_t GetFreeSystemResources(uint16_t) {
    return FreeResourcesOf(ReadMeminfo());
}

void GlobalCompact(uint32_t) {
    ::malloc_trim(0);
}

} // namespace win
