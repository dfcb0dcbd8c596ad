// Program Manager, in process: it takes the command texts of DDE execute transactions and keeps
// each group as a group file and the desktop's menu files (ProgGroup.h, DesktopMenu.h).
#pragma once

#include "ProgGroup.h"

#include <optional>
#include <string>

namespace shell {

class TProgramManager {
  public:
    // Runs the commands of the text in order: false when the text is malformed (nothing runs)
    // or a command fails (the ones before it stay done).
    bool Execute(const std::string& commands);

    // An existing group of that name becomes the active one; else a new group is made with the
    // group file given (a bare file name; "" makes one from the name).
    bool CreateGroup(const std::string& name, const std::string& groupFile);
    // Removes the active group's item of that caption and keeps its place for the next AddItem.
    bool ReplaceItem(const std::string& caption);
    // Adds an item to the active group, in the kept place or at the end.
    bool AddItem(const std::string& commandLine, const std::string& caption);
    bool DeleteGroup(const std::string& name);

  private:
    bool Save();
    std::optional<TProgramGroup> active_;
    std::optional<size_t> replacedPlace_;
};

// The one Program Manager of the process.
TProgramManager& ProgramManager();

} // namespace shell
