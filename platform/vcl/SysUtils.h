// Exception classes of the component library and the few string routines the system's code calls.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace vcl {

// Message texts are Windows-1252 byte strings, like every text value of the system.
class Exception : public std::exception {
  public:
    explicit Exception(std::string message) : message_(std::move(message)) {}
    const std::string& Message() const { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }

  private:
    std::string message_;
};

class EOutOfMemory : public Exception {
  public:
    EOutOfMemory() : Exception("Out of memory") {}
    using Exception::Exception;
};

class EOutOfResources : public Exception {
  public:
    EOutOfResources() : Exception("Out of system resources") {}
};

// An I/O error of the run time; ErrorCode is the errno value behind it.
class EInOutError : public Exception {
  public:
    EInOutError(std::string message, int errorCode)
        : Exception(std::move(message)), ErrorCode(errorCode) {}
    int ErrorCode;
};

class EStreamError : public Exception {
    using Exception::Exception;
};
class EFCreateError : public EStreamError {
    using EStreamError::EStreamError;
};
class EFOpenError : public EStreamError {
    using EStreamError::EStreamError;
};
class EReadError : public EStreamError {
    using EStreamError::EStreamError;
};
class EWriteError : public EStreamError {
    using EStreamError::EStreamError;
};
class EInvalidCast : public Exception {
    using Exception::Exception;
};
class EInvalidGraphic : public Exception {
    using Exception::Exception;
};
class EConvertError : public Exception {
    using Exception::Exception;
};

// Throws EInOutError with the system's text for errno.
[[noreturn]] void RaiseLastOSError(int err, const std::string& what);

std::string UpperCase(const std::string& s); // ASCII and Windows-1252 letters
std::string LowerCase(const std::string& s);
bool SameText(const std::string& a, const std::string& b); // case-insensitive equality
std::string ExtractFileExt(const std::string& path);       // from the last '.' of the name on
std::string ExtractFileName(const std::string& path);
std::string ExtractFilePath(const std::string& path); // keeps the trailing '/'
bool FileExists(const std::string& path);             // a regular file, exact name
bool DirectoryExists(const std::string& path);
// False when the file could not be removed.
bool DeleteFile(const std::string& path);
// Never replaces an existing file: false when newName exists (errno EEXIST) or the rename fails.
bool RenameFile(const std::string& oldName, const std::string& newName);
// Makes an empty file when there is none; one that is there is left as it is. False when
// neither is so.
bool CreateFileIfMissing(const std::string& path);

// The current directory; "" with errno set when it cannot be told.
std::string GetCurrentDir();
// False, errno set, when dir cannot be entered.
bool SetCurrentDir(const std::string& dir);
// Makes the directory with every missing parent. False when it is no directory afterwards,
// errno set by the last step that failed (EEXIST where a file has its name).
bool ForceDirectories(const std::string& dir);
// Removes an empty directory; false when it stays.
bool RemoveDir(const std::string& dir);

// When a file was last written.
struct TFileTime {
    int64_t Seconds = 0, Nanoseconds = 0;
    auto operator<=>(const TFileTime&) const = default;
};
// What a directory search tells of a file besides its name, links followed.
struct TFileInfo {
    bool Regular = false; // a plain file, not a directory or a device
    int64_t Size = 0;
    TFileTime Age;
};
// Nothing when no file has the name.
std::optional<TFileInfo> FileInfo(const std::string& path);

// What tells one file from another that later takes its name: a question that guards a
// destructive step takes it before it asks and acts only when the name still holds that file.
struct TFileIdentity {
    uint64_t Device = 0, Inode = 0;
    int64_t ChangeSeconds = 0, ChangeNanoseconds = 0; // changed by a rename or a rewrite too
    bool operator==(const TFileIdentity&) const = default;
};
// Nothing when no file has the name.
std::optional<TFileIdentity> FileIdentity(const std::string& path);

// The date and time separators of the user's regional settings ("/" and ":" where the locale
// gives none).
std::string DateSeparator();
std::string TimeSeparator();
// The thousands separator of the user's regional settings in Windows-1252: "," where the
// locale gives none, a no-break space where the code page lacks the locale's.
std::string ThousandSeparator();

} // namespace vcl
