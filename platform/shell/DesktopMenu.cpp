/*
 * Turns a program group into freedesktop menu files under the config and data directories, and
 * takes them away again. WriteGroupMenu builds the merged menu, the submenu's directory entry and
 * one desktop entry per item, then drops numbered item files past the group's end. All paths
 * derive from MenuId, so writing and removal meet the same files only while the group's FileName
 * keeps its stem. Exec values pass two layers in a fixed order: ExecOf quotes each argument, then
 * EscapeEntryValue escapes the finished string.
 */
#include "DesktopMenu.h"

#include "WinDirs.h"

#include <vcl/Classes.h>
#include <vcl/SysUtils.h>
#include <vcl/Text.h>
#include <win/Directory.h>
#include <win/FileNames.h>

#include <cctype>
#include <sys/stat.h>
#include <unistd.h>

namespace shell {

namespace {
// Desktop files are UTF-8; the group's names and captions are Windows-1252 text, while its
// command lines hold paths, which are the file system's own bytes and go in unchanged.
std::string Utf8(const std::string& text) {
    return vcl::FromAnsi(text).toUtf8().toStdString();
}

// Quotes need no entity here because the result only goes between tags, not into an attribute.
std::string XmlText(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

bool WriteTextFile(const std::string& path, const std::string& text) {
    try {
        if (!vcl::ForceDirectories(vcl::ExtractFilePath(path))) return false;
        vcl::TReplacingFileStream stream(path);
        stream.WriteBuffer(text.data(), text.size());
        stream.Commit();
        return true;
    } catch (const vcl::Exception&) {
        return false;
    }
}

std::string ApplicationsDir() {
    return DataHome() + "/applications";
}

// Removes the group's item files from position first on.
void RemoveItemFiles(const TProgramGroup& group, size_t first) {
    // The trailing dash and the digits-only test below keep another group's files out: for the id
    // progman-foo, the file progman-foo-2-1.desktop leaves "2-1", which is not a number.
    std::string prefix = MenuId(group) + "-";
    std::vector<std::string> doomed;
    for (const win::TDirectoryEntry& e :
         win::ListDirectory(ApplicationsDir()).value_or(win::TDirectoryEntries())) {
        const std::string& name = e.Name;
        if (name.rfind(prefix, 0) != 0 || name.size() <= prefix.size() + 8) continue;
        if (name.compare(name.size() - 8, 8, ".desktop") != 0) continue;
        std::string number = name.substr(prefix.size(), name.size() - prefix.size() - 8);
        // At most nine digits keeps std::stoul from overflowing, which would throw.
        if (number.size() > 9 || number.find_first_not_of("0123456789") != std::string::npos)
            continue;
        // File numbers count from 1 and positions from 0: with three items first is 3, so files 4
        // and up go and file 3 stays.
        if (std::stoul(number) >= first + 1) doomed.push_back(ApplicationsDir() + "/" + name);
    }
    for (const std::string& path : doomed)
        ::unlink(path.c_str());
}

bool IsProgram(const std::string& path) {
    struct stat st;
    // Directories usually carry execute bits too, hence the regular-file test. A bit for owner,
    // group or others is enough.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0111) != 0;
}
} // namespace

// The extension is cut off and each character that is not alphanumeric becomes a dash, so MY
// APPS.GRP gives progman-my-apps.
std::string MenuId(const TProgramGroup& group) {
    std::string stem = vcl::ExtractFileName(group.FileName);
    std::string ext = vcl::ExtractFileExt(stem);
    stem = vcl::LowerCase(stem.substr(0, stem.size() - ext.size()));
    for (char& c : stem)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '-';
    return "progman-" + stem;
}

std::string MenuFilePath(const TProgramGroup& group) {
    return ConfigHome() + "/menus/applications-merged/" + MenuId(group) + ".menu";
}

std::string DirectoryFilePath(const TProgramGroup& group) {
    return DataHome() + "/desktop-directories/" + MenuId(group) + ".directory";
}

std::string ItemFilePath(const TProgramGroup& group, size_t index) {
    return ApplicationsDir() + "/" + MenuId(group) + "-" + std::to_string(index + 1) + ".desktop";
}

// Backslashes added here are doubled later by EscapeEntryValue: $5 becomes "\$5" and is stored as
// "\\$5". The argument 50% becomes "50%%", since a single % would start a field code.
std::string QuoteExecArgument(const std::string& argument) {
    std::string out = "\"";
    for (char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
        out += c;
        if (c == '%') out += '%';
    }
    return out + "\"";
}

std::string EscapeEntryValue(const std::string& value) {
    std::string out;
    for (char c : value) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// An empty command line gives an empty string. The program is quoted like its arguments:
// /docs/a.txt without an execute bit gives "xdg-open" "/docs/a.txt".
std::string ExecOf(const std::string& commandLine) {
    std::vector<std::string> args = win::SplitCommandLine(commandLine);
    if (args.empty()) return {};
    if (!IsProgram(args[0])) args.insert(args.begin(), "xdg-open");
    std::string exec;
    for (const std::string& arg : args)
        exec += (exec.empty() ? "" : " ") + QuoteExecArgument(arg);
    return exec;
}

bool WriteGroupMenu(const TProgramGroup& group) {
    std::string id = MenuId(group);
    std::string menu = "<!DOCTYPE Menu PUBLIC \"-//freedesktop//DTD Menu 1.0//EN\"\n"
                       " \"http://www.freedesktop.org/standards/menu-spec/menu-1.0.dtd\">\n"
                       "<Menu>\n  <Name>Applications</Name>\n  <Menu>\n    <Name>" +
                       XmlText(Utf8(group.Name)) + "</Name>\n    <Directory>" + id +
                       ".directory</Directory>\n    <Include>\n";
    for (size_t i = 0; i < group.Items.size(); ++i)
        menu += "      <Filename>" + vcl::ExtractFileName(ItemFilePath(group, i)) + "</Filename>\n";
    menu += "    </Include>\n  </Menu>\n</Menu>\n";
    bool ok = WriteTextFile(MenuFilePath(group), menu);
    // The write stands before && ok so that it runs even after an earlier failure; one bad file
    // does not hold back the rest.
    ok = WriteTextFile(DirectoryFilePath(group), "[Desktop Entry]\nType=Directory\nName=" +
                                                     EscapeEntryValue(Utf8(group.Name)) + "\n") &&
         ok;
    for (size_t i = 0; i < group.Items.size(); ++i) {
        const TProgramItem& item = group.Items[i];
        std::string entry =
            "[Desktop Entry]\nType=Application\nName=" + EscapeEntryValue(Utf8(item.Caption)) +
            "\nExec=" + EscapeEntryValue(ExecOf(item.CommandLine)) + "\n";
        std::vector<std::string> args = win::SplitCommandLine(item.CommandLine);
        // A program without a working directory starts in its own, as Program Manager has it.
        std::string dir = args.empty() ? "" : vcl::ExtractFilePath(args[0]);
        // /opt/app/run gives /opt/app/ and so Path=/opt/app. A relative program, or one directly
        // in /, gets no Path line.
        if (dir.size() > 1 && dir[0] == '/')
            entry += "Path=" + EscapeEntryValue(dir.substr(0, dir.size() - 1)) + "\n";
        ok = WriteTextFile(ItemFilePath(group, i), entry) && ok;
    }
    RemoveItemFiles(group, group.Items.size());
    return ok;
}

void RemoveGroupMenu(const TProgramGroup& group) {
    // Position 0 covers the item files from number 1 up, so the group's present item count does
    // not matter.
    RemoveItemFiles(group, 0);
    ::unlink(MenuFilePath(group).c_str());
    ::unlink(DirectoryFilePath(group).c_str());
}

} // namespace shell
