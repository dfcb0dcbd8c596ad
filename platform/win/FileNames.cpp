#include "FileNames.h"

#include "Directory.h"

#include <strings.h>

namespace win {

std::string ProgramDirectory() {
    std::string program = LinkTarget("/proc/self/exe");
    if (program.empty()) return "./";
    return program.substr(0, program.find_last_of('/') + 1);
}

std::optional<std::string> FindInDirectory(const std::string& dir, const std::string& name) {
    if (name.empty() || name.find('/') != std::string::npos) return std::nullopt;
    std::string base = dir.empty() ? "./" : dir;
    if (base.back() != '/') base += '/';
    if (EntryTypeOf(base + name) != TEntryType::Missing) return base + name;
    for (const TDirectoryEntry& e : ListDirectory(base).value_or(TDirectoryEntries()))
        if (::strcasecmp(e.Name.c_str(), name.c_str()) == 0) return base + e.Name;
    return std::nullopt;
}

std::vector<std::string> SplitCommandLine(const std::string& commandLine) {
    std::vector<std::string> args;
    std::string cur;
    bool inArg = false, quoted = false;
    for (size_t i = 0; i < commandLine.size(); ++i) {
        char c = commandLine[i];
        if (c == '\\') {
            // Backslashes are themselves, except a run before a quote: each pair gives one, and
            // an odd one left over makes the quote a character of the word.
            size_t end = commandLine.find_first_not_of('\\', i);
            size_t run = (end == std::string::npos ? commandLine.size() : end) - i;
            inArg = true;
            if (end == std::string::npos || commandLine[end] != '"') {
                cur.append(run, '\\');
            } else {
                cur.append(run / 2, '\\');
                if (run % 2) {
                    cur += '"';
                    i = end;
                    continue;
                }
            }
            i += run - 1;
        } else if (c == '"') {
            quoted = !quoted;
            inArg = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (inArg) args.push_back(cur);
            cur.clear();
            inArg = false;
        } else {
            cur += c;
            inArg = true;
        }
    }
    if (inArg) args.push_back(cur);
    return args;
}

std::string QuoteArgument(const std::string& argument) {
    std::string quoted = "\"";
    size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
        } else {
            // Backslashes before a quote are doubled, and the quote gets one of its own.
            if (c == '"') quoted.append(backslashes + 1, '\\');
            backslashes = 0;
        }
        quoted += c;
    }
    // So are those before the closing quote.
    quoted.append(backslashes, '\\');
    return quoted + "\"";
}

} // namespace win
