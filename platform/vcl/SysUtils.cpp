#include "SysUtils.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <langinfo.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vcl {

void RaiseLastOSError(int err, const std::string& what) {
    std::string text =
        what.empty() ? std::string(std::strerror(err)) : what + ": " + std::strerror(err);
    throw EInOutError(text, err);
}

namespace {
// Windows-1252 letters: ASCII, plus 0xC0-0xDE/0xE0-0xFE (but the multiplication and division signs)
// and the three pairs Š/š, Œ/œ, Ž/ž and Ÿ/ÿ.
unsigned char Upper1252(unsigned char c) {
    if (c >= 'a' && c <= 'z') return c - 32;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
    switch (c) {
    case 0x9A:
        return 0x8A;
    case 0x9C:
        return 0x8C;
    case 0x9E:
        return 0x8E;
    case 0xFF:
        return 0x9F;
    default:
        return c;
    }
}
unsigned char Lower1252(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c + 32;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
    switch (c) {
    case 0x8A:
        return 0x9A;
    case 0x8C:
        return 0x9C;
    case 0x8E:
        return 0x9E;
    case 0x9F:
        return 0xFF;
    default:
        return c;
    }
}
} // namespace

std::string UpperCase(const std::string& s) {
    std::string r = s;
    for (auto& c : r)
        c = static_cast<char>(Upper1252(static_cast<unsigned char>(c)));
    return r;
}

std::string LowerCase(const std::string& s) {
    std::string r = s;
    for (auto& c : r)
        c = static_cast<char>(Lower1252(static_cast<unsigned char>(c)));
    return r;
}

bool SameText(const std::string& a, const std::string& b) {
    return a.size() == b.size() && UpperCase(a) == UpperCase(b);
}

std::string ExtractFileName(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ExtractFilePath(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string ExtractFileExt(const std::string& path) {
    std::string name = ExtractFileName(path);
    auto dot = name.find_last_of('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

bool FileExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool DeleteFile(const std::string& path) {
    return ::unlink(path.c_str()) == 0;
}

bool RenameFile(const std::string& oldName, const std::string& newName) {
    if (::renameat2(AT_FDCWD, oldName.c_str(), AT_FDCWD, newName.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // File systems without the flag: a new link fails when the name is taken, as the flag does.
    if (::link(oldName.c_str(), newName.c_str()) != 0) return false;
    if (::unlink(oldName.c_str()) == 0) return true;
    ::unlink(newName.c_str());
    return false;
}

std::optional<TFileIdentity> FileIdentity(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return TFileIdentity{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
                         static_cast<int64_t>(st.st_ctim.tv_sec),
                         static_cast<int64_t>(st.st_ctim.tv_nsec)};
}

namespace {
// The first character of the locale's format that is neither a conversion nor a letter.
std::string SeparatorOf(nl_item item, const char* fallback) {
    const char* format = nl_langinfo(item);
    for (const char* p = format; p && *p; ++p) {
        if (*p == '%') {
            if (*++p == 0) break;
            if (*p == 'E' || *p == 'O') ++p; // the modifiers before a conversion
            if (*p == 0) break;
            continue;
        }
        unsigned char c = static_cast<unsigned char>(*p);
        if (c < 0x80 && !std::isalnum(c) && c != ' ') return std::string(1, *p);
    }
    return fallback;
}
} // namespace

std::string DateSeparator() {
    return SeparatorOf(D_FMT, "/");
}

std::string TimeSeparator() {
    return SeparatorOf(T_FMT, ":");
}

} // namespace vcl
