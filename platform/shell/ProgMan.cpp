#include "ProgMan.h"

#include "DdeCommands.h"
#include "DesktopMenu.h"
#include "WinDirs.h"

#include <vcl/SysUtils.h>
#include <win/FileNames.h>

#include <cctype>
#include <unistd.h>

namespace shell {

namespace {
// Tabs and line ends would break the group file's lines.
bool HasControlCharacters(const std::string& text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) < 32) return true;
    return false;
}

std::string GroupFileNameOf(const std::string& name) {
    std::string stem;
    for (char c : name)
        if (std::isalnum(static_cast<unsigned char>(c)) && stem.size() < 8) stem += c;
    return vcl::UpperCase(stem.empty() ? std::string("GROUP") : stem) + ".GRP";
}

std::string Argument(const TDdeCommand& command, size_t index) {
    return index < command.Args.size() ? command.Args[index] : std::string();
}
} // namespace

bool TProgramManager::Execute(const std::string& commands) {
    std::vector<TDdeCommand> parsed;
    if (!ParseDdeCommands(commands, parsed)) return false;
    for (const TDdeCommand& c : parsed) {
        bool ok = false;
        if (vcl::SameText(c.Name, "CreateGroup"))
            ok = !c.Args.empty() && CreateGroup(c.Args[0], Argument(c, 1));
        else if (vcl::SameText(c.Name, "ReplaceItem"))
            ok = c.Args.size() == 1 && ReplaceItem(c.Args[0]);
        else if (vcl::SameText(c.Name, "AddItem"))
            ok = !c.Args.empty() && AddItem(c.Args[0], Argument(c, 1));
        else if (vcl::SameText(c.Name, "DeleteGroup"))
            ok = !c.Args.empty() && DeleteGroup(c.Args[0]);
        if (!ok) return false;
    }
    return true;
}

bool TProgramManager::CreateGroup(const std::string& name, const std::string& groupFile) {
    if (name.empty() || HasControlCharacters(name)) return false;
    replacedPlace_.reset();
    if (std::optional<TProgramGroup> existing = FindGroup(name)) {
        active_ = existing;
        return true;
    }
    std::string file = groupFile.empty() ? GroupFileNameOf(name) : groupFile;
    // A bare file name in the Windows directory, not another group's.
    if (file.find('/') != std::string::npos || file == "." || file == ".." ||
        HasControlCharacters(file) || FindGroupFile(file))
        return false;
    active_ = TProgramGroup{name, GetWindowsDirectory() + "/" + file, {}};
    return Save();
}

bool TProgramManager::ReplaceItem(const std::string& caption) {
    replacedPlace_.reset();
    if (!active_) return false;
    auto& items = active_->Items;
    for (size_t i = 0; i < items.size(); ++i) {
        if (vcl::SameText(items[i].Caption, caption)) {
            items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
            replacedPlace_ = i;
            return Save();
        }
    }
    return false;
}

bool TProgramManager::AddItem(const std::string& commandLine, const std::string& caption) {
    std::optional<size_t> place = replacedPlace_;
    replacedPlace_.reset();
    if (!active_ || HasControlCharacters(commandLine) || HasControlCharacters(caption))
        return false;
    std::vector<std::string> args = win::SplitCommandLine(commandLine);
    if (args.empty()) return false;
    std::string title = caption;
    if (title.empty()) {
        title = vcl::ExtractFileName(args[0]);
        title = title.substr(0, title.size() - vcl::ExtractFileExt(title).size());
    }
    auto& items = active_->Items;
    size_t at = place && *place <= items.size() ? *place : items.size();
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(at), TProgramItem{title, commandLine});
    return Save();
}

bool TProgramManager::DeleteGroup(const std::string& name) {
    replacedPlace_.reset();
    std::optional<TProgramGroup> group = FindGroup(name);
    if (!group) return false;
    RemoveGroupMenu(*group);
    if (active_ && active_->FileName == group->FileName) active_.reset();
    return ::unlink(group->FileName.c_str()) == 0;
}

bool TProgramManager::Save() {
    bool ok = WriteGroupFile(*active_);
    return WriteGroupMenu(*active_) && ok;
}

TProgramManager& ProgramManager() {
    static TProgramManager manager;
    return manager;
}

} // namespace shell
