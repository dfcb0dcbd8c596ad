#include "FileNames.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace win {

std::string ProgramDirectory() {
    std::string buf(4096, '\0');
    ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n <= 0) return "./";
    buf.resize(static_cast<size_t>(n));
    return buf.substr(0, buf.find_last_of('/') + 1);
}

std::optional<std::string> FindInDirectory(const std::string& dir, const std::string& name) {
    if (name.empty() || name.find('/') != std::string::npos) return std::nullopt;
    std::string base = dir.empty() ? "./" : dir;
    if (base.back() != '/') base += '/';
    struct stat st;
    if (::lstat((base + name).c_str(), &st) == 0) return base + name;
    std::unique_ptr<DIR, int (*)(DIR*)> d(::opendir(base.c_str()), ::closedir);
    if (!d) return std::nullopt;
    while (dirent* e = ::readdir(d.get())) {
        if (::strcasecmp(e->d_name, name.c_str()) == 0) return base + e->d_name;
    }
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
