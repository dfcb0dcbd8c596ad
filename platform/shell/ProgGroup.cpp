/*
 * Stores program groups as small text files and finds them by group name or by file name.
 * FindGroup reads the .grp files of the Windows directory one after another through ReadGroupFile
 * and stops at the first whose stored name matches; the file's own name plays no part in that.
 */
#include "ProgGroup.h"

#include "WinDirs.h"

#include <vcl/Classes.h>
#include <vcl/SysUtils.h>
#include <win/Directory.h>
#include <win/FileNames.h>

#include <fstream>
#include <sstream>

namespace shell {

std::optional<TProgramGroup> ReadGroupFile(const std::string& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    if (!in) return std::nullopt;
    TProgramGroup group;
    group.FileName = fileName;
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("Name=", 0) == 0) {
            group.Name = line.substr(5);
        } else if (line.rfind("Item=", 0) == 0) {
            // Splits at the first tab after the five characters of "Item=". With the caption Calc
            // the tab is at 9, so the caption is characters 5 to 8 and the command starts at 10.
            size_t tab = line.find('\t', 5);
            if (tab == std::string::npos) continue;
            group.Items.push_back({line.substr(5, tab - 5), line.substr(tab + 1)});
        }
    }
    // A file without a name is not a group and gives the same result as one that cannot be opened.
    if (group.Name.empty()) return std::nullopt;
    return group;
}

bool WriteGroupFile(const TProgramGroup& group) {
    std::ostringstream text;
    text << "Name=" << group.Name << "\n";
    for (const TProgramItem& item : group.Items)
        text << "Item=" << item.Caption << "\t" << item.CommandLine << "\n";
    std::string data = text.str();
    try {
        if (!vcl::ForceDirectories(vcl::ExtractFilePath(group.FileName))) return false;
        vcl::TReplacingFileStream stream(group.FileName);
        stream.WriteBuffer(data.data(), data.size());
        stream.Commit();
        return true;
    } catch (const vcl::Exception&) {
        return false;
    }
}

std::optional<TProgramGroup> FindGroup(const std::string& name) {
    std::string dir = GetWindowsDirectory();
    // A directory that cannot be listed counts as empty.
    for (const win::TDirectoryEntry& e :
         win::ListDirectory(dir).value_or(win::TDirectoryEntries())) {
        const std::string& entry = e.Name;
        if (!vcl::SameText(vcl::ExtractFileExt(entry), ".grp")) continue;
        std::optional<TProgramGroup> group = ReadGroupFile(dir + "/" + entry);
        if (group && vcl::SameText(group->Name, name)) return group;
    }
    return std::nullopt;
}

std::optional<std::string> FindGroupFile(const std::string& fileName) {
    return win::FindInDirectory(GetWindowsDirectory(), fileName);
}

} // namespace shell
