// Free memory figures as the about box shows them, from /proc/meminfo, and memory compaction.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace win {

constexpr uint16_t GFSR_SYSTEMRESOURCES = 0;

// Bytes of memory available to programs (MemAvailable, else MemFree); flags are not looked at.
uint64_t GetFreeSpace(uint16_t flags);
// Tests pretend the machine has this much free; nullopt returns to the real figure.
void SetFreeSpaceOverride(std::optional<uint64_t> bytes);
// There are no system resource heaps here: the share of memory available to programs, in whole
// percent of all memory (0..100).
uint16_t GetFreeSystemResources(uint16_t type);
// Hands memory the program has freed back to the system; there is no heap to compact beyond
// that, so minFree is not looked at.
void GlobalCompact(uint32_t minFree);

// The same figures from the text of a meminfo file (tests).
uint64_t FreeSpaceOf(const std::string& meminfo);
uint16_t FreeResourcesOf(const std::string& meminfo);

} // namespace win
