// Directory listings and what an entry is, as the file system tells them.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace win {

enum class TEntryType { Missing, Unknown, File, Directory, Link, Other };

struct TDirectoryEntry {
    std::string Name; // the file system's bytes
    // What the listing tells without a look at the entry: a link is a link, and some file
    // systems tell nothing (Unknown).
    TEntryType Type = TEntryType::Unknown;
};
using TDirectoryEntries = std::vector<TDirectoryEntry>;

// The entries of dir in the order the file system gives them; "." and ".." are never among
// them. Nothing, errno set, when dir cannot be read.
std::optional<TDirectoryEntries> ListDirectory(const std::string& dir);
// The same for the directory open as dirFd, which stays open; empty when it cannot be read.
TDirectoryEntries ListDirectoryAt(int dirFd);

// What the entry at path is, a link itself and not what it points to.
TEntryType EntryTypeOf(const std::string& path);
// What path leads to, links followed.
TEntryType TargetTypeOf(const std::string& path);
// What a listed entry of dir leads to, links followed: a look at the file only where the
// listing's type leaves it open, so a large directory is not looked at file by file.
TEntryType TargetTypeOf(const std::string& dir, const TDirectoryEntry& entry);

// The absolute path without links, "." or ".."; "" when path does not lead anywhere.
std::string RealPath(const std::string& path);
// What the symbolic link points to; "" when path is no link.
std::string LinkTarget(const std::string& path);

} // namespace win
