/*
 * Provides the string, path, file and locale helpers of the library on top of POSIX calls. Case
 * conversion works byte by byte on Windows-1252, while paths go to the system unchanged. The file
 * routines report failure by their result, and callers that want an exception can pass an errno
 * value to RaiseLastOSError. The separator routines read the C library's current locale, so their
 * answers follow whatever setlocale has put in force.
 */
#include "SysUtils.h"

#include <win/Directory.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <iconv.h>
#include <langinfo.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vcl {

// The caller hands over errno as a value, so calls made in between can't alter it. With a
// non-empty what the text reads "what: system text", otherwise it is the system text alone.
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
    // Both cases lie 32 apart here, so 0xE9 (é) becomes 0xC9 (É). 0xF7 is the division sign and
    // would turn into the multiplication sign. 0xFF (ÿ) is left to the switch, since 32 below it
    // lies 0xDF (ß).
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
    // 0xDF (ß) lies just past the range and stays as it is, having no capital in the code page.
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
    // Case conversion maps one byte to one byte, so texts of different length can't match and are
    // turned down before any copy is made.
    return a.size() == b.size() && UpperCase(a) == UpperCase(b);
}

std::string ExtractFileName(const std::string& path) {
    auto slash = path.find_last_of('/');
    // A path that ends in '/' gives an empty name. ExtractFilePath cuts at the same slash, so its
    // result followed by this one is the whole path again.
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ExtractFilePath(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string ExtractFileExt(const std::string& path) {
    // Only the name is searched, so a dot in a directory doesn't count: "a.d/file" gives "",
    // "a.d/x.tar.gz" gives ".gz".
    std::string name = ExtractFileName(path);
    auto dot = name.find_last_of('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

bool FileExists(const std::string& path) {
    return win::TargetTypeOf(path) == win::TEntryType::File;
}

bool DirectoryExists(const std::string& path) {
    return win::TargetTypeOf(path) == win::TEntryType::Directory;
}

bool DeleteFile(const std::string& path) {
    // Takes away the name only: for a symbolic link the link goes and its target stays.
    return ::unlink(path.c_str()) == 0;
}

bool RenameFile(const std::string& oldName, const std::string& newName) {
    // RENAME_NOREPLACE makes the kernel check and rename in one step, so no file can appear under
    // newName between a test and the rename.
    if (::renameat2(AT_FDCWD, oldName.c_str(), AT_FDCWD, newName.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // These two errors say that the kernel or the file system can't do the flagged rename. Any
    // other, EEXIST among them, is the real answer and ends the attempt.
    if (errno != EINVAL && errno != ENOSYS) return false;
    // File systems without the flag: a new link fails when the name is taken, as the flag does.
    if (::link(oldName.c_str(), newName.c_str()) != 0) return false;
    // For a moment the file has both names. If the old one can't be removed, the new one is taken
    // back, so a failed rename doesn't leave two.
    if (::unlink(oldName.c_str()) == 0) return true;
    ::unlink(newName.c_str());
    return false;
}

bool CreateFileIfMissing(const std::string& path) {
    // O_EXCL joins the check and the creation in one step, so a file made meanwhile by another
    // process is neither opened nor emptied; it shows up as EEXIST, which counts as success.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return ::close(fd) == 0;
    return errno == EEXIST;
}

std::string GetCurrentDir() {
    std::string buf(4096, '\0');
    // ERANGE means only that the buffer is too short, so it doubles, 4096 to 8192 and so on, until
    // the path fits. Any other error ends the loop.
    while (!::getcwd(buf.data(), buf.size())) {
        if (errno != ERANGE) return std::string();
        buf.resize(buf.size() * 2);
    }
    buf.resize(std::char_traits<char>::length(buf.c_str()));
    return buf;
}

bool SetCurrentDir(const std::string& dir) {
    return ::chdir(dir.c_str()) == 0;
}

bool ForceDirectories(const std::string& dir) {
    int error = 0;
    // Tries each prefix that ends before a '/' and then the whole: "/a/b" makes "/a", then "/a/b".
    // Starting at 1 skips the root's slash. Errors are only noted, since parents that exist
    // already fail with EEXIST; the check after the loop decides.
    for (size_t i = 1; i <= dir.size(); ++i)
        if ((i == dir.size() || dir[i] == '/') && ::mkdir(dir.substr(0, i).c_str(), 0777) != 0)
            error = errno;
    if (DirectoryExists(dir)) return true;
    // Set again because the check above may have changed errno. ENOENT serves when no mkdir
    // failed, as with an empty dir, for which the loop doesn't run at all.
    errno = error != 0 ? error : ENOENT;
    return false;
}

bool RemoveDir(const std::string& dir) {
    return ::rmdir(dir.c_str()) == 0;
}

std::optional<TFileInfo> FileInfo(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return TFileInfo{
        S_ISREG(st.st_mode),
        static_cast<int64_t>(st.st_size),
        {static_cast<int64_t>(st.st_mtim.tv_sec), static_cast<int64_t>(st.st_mtim.tv_nsec)}};
}

std::optional<TFileIdentity> FileIdentity(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    // Device and inode name a file only while it exists, as a new file may get a freed inode
    // number. The change time tells those two apart.
    return TFileIdentity{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
                         static_cast<int64_t>(st.st_ctim.tv_sec),
                         static_cast<int64_t>(st.st_ctim.tv_nsec)};
}

namespace {
// The first character of the locale's format that is neither a conversion nor a letter.
std::string SeparatorOf(nl_item item, const char* fallback) {
    // "%d.%m.%Y" gives ".": the loop steps over "%d" and stops at the dot. A format with
    // conversions only, such as "%T", gives the fallback. Bytes from 0x80 up are skipped, being
    // possible pieces of a multibyte character.
    const char* format = nl_langinfo(item);
    for (const char* p = format; p && *p; ++p) {
        if (*p == '%') {
            // A '%' at the very end must stop the loop here, or the next step would read past the
            // terminator.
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

namespace {
// The locale's text in Windows-1252; false when the code page has no such characters.
bool ToCodePage(const std::string& text, std::string& out) {
    iconv_t cd = iconv_open("WINDOWS-1252", nl_langinfo(CODESET));
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    std::string in = text;
    // The target has one byte per character, so this is ample room and iconv can't fail for lack
    // of space.
    std::string buffer(4 * text.size() + 4, '\0');
    char* src = in.data();
    size_t srcLeft = in.size();
    char* dst = buffer.data();
    size_t dstLeft = buffer.size();
    bool ok = iconv(cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<size_t>(-1);
    iconv_close(cd);
    if (!ok) return false;
    // iconv has moved dst past the last byte it wrote, so the two pointers enclose exactly the
    // result.
    out.assign(buffer.data(), dst);
    return true;
}
} // namespace

std::string ThousandSeparator() {
    // Copied at once, because a later nl_langinfo call, like the one in ToCodePage, may overwrite
    // the returned text.
    std::string separator = nl_langinfo(THOUSEP);
    if (separator.empty()) return ",";
    std::string converted;
    // The separators the code page lacks are the narrow and thin spaces.
    return ToCodePage(separator, converted) && !converted.empty() ? converted : "\xA0";
}

} // namespace vcl
