// A Program Manager group and its group file in the Windows directory. The file is text:
// "Name=" and the group's name, then one "Item=" line per item, its caption and its command
// line separated by a tab.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace shell {

struct TProgramItem {
    std::string Caption;
    std::string CommandLine;
};

struct TProgramGroup {
    std::string Name;
    std::string FileName; // the group file's full path
    std::vector<TProgramItem> Items;
};

std::optional<TProgramGroup> ReadGroupFile(const std::string& fileName);
bool WriteGroupFile(const TProgramGroup& group);
// The group of that name (without regard to case) among the group files.
std::optional<TProgramGroup> FindGroup(const std::string& name);
// The group file of that name (without regard to case) in the Windows directory, if any.
std::optional<std::string> FindGroupFile(const std::string& fileName);

} // namespace shell
