// The names of a directory that changed since the last look, as the kernel reports them: a
// listing read once can follow the directory by looking again at those names alone.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace win {

class TDirectoryWatch {
  public:
    TDirectoryWatch() = default;
    ~TDirectoryWatch();
    TDirectoryWatch(const TDirectoryWatch&) = delete;
    TDirectoryWatch& operator=(const TDirectoryWatch&) = delete;

    // Watches dir from now on, in place of what it watched before. Where the kernel cannot tell
    // every change (no watch to be had, or a file system that other machines change too) it
    // watches nothing.
    void Watch(const std::string& dir);
    void Stop();
    // The names added, removed or renamed since the watch began or the last call, each once.
    // Nothing when the watch cannot tell: it watches nothing, it lost events, the directory was
    // removed, or its path leads to another one now; from then on it watches nothing, and the
    // directory has to be read in full.
    std::optional<std::vector<std::string>> Changes();

  private:
    // The events of the watch; false when it lost some.
    bool ReadEvents(std::vector<std::string>* names);
    std::string dir_;
    // One instance for the watch's life: closing one waits for the kernel, several milliseconds.
    int fd_ = -1;
    int wd_ = -1;
    uint64_t device_ = 0, inode_ = 0;
};

} // namespace win
