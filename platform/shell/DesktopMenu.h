// A Program Manager group shown in the desktop's application menu: a merged .menu file, a
// .directory entry for the submenu and one .desktop entry per item (freedesktop menu and
// desktop entry specifications). Every file name starts with the group's menu id,
// "progman-" and its group file's name in lower case ("progman-daxodaxo").
#pragma once

#include "ProgGroup.h"

#include <string>

namespace shell {

std::string MenuId(const TProgramGroup& group);
std::string MenuFilePath(const TProgramGroup& group);      // in menus/applications-merged
std::string DirectoryFilePath(const TProgramGroup& group); // in desktop-directories
// The item at position index (from 0), in applications.
std::string ItemFilePath(const TProgramGroup& group, size_t index);

// Writes the group's files and removes item files it no longer has. False when one could not
// be written.
bool WriteGroupMenu(const TProgramGroup& group);
void RemoveGroupMenu(const TProgramGroup& group);

// One argument of an Exec key, quoted by the desktop entry rules, before the value's own
// escapes: "…" with ", `, $ and \ escaped, and % doubled.
std::string QuoteExecArgument(const std::string& argument);
// A string value's escapes: \ , line ends and tabs.
std::string EscapeEntryValue(const std::string& value);
// The Exec value of an item's command line: the program and its arguments, or xdg-open and a
// file that is not a program (a document opens in the program the desktop has for it).
std::string ExecOf(const std::string& commandLine);

} // namespace shell
