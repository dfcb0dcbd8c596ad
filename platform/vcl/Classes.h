// Streams of the component library, over file descriptors and memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vcl {

enum TSeekOrigin { soFromBeginning = 0, soFromCurrent = 1, soFromEnd = 2 };

class TStream {
  public:
    virtual ~TStream() = default;
    // Reads up to count bytes; fewer at the end of the data. Errors raise EReadError.
    virtual size_t Read(void* buffer, size_t count) = 0;
    // Writes count bytes or raises EWriteError.
    virtual size_t Write(const void* buffer, size_t count) = 0;
    virtual int64_t Seek(int64_t offset, TSeekOrigin origin) = 0;

    // Exactly count bytes, else EReadError "Stream read error".
    void ReadBuffer(void* buffer, size_t count);
    // Exactly count bytes, else EWriteError "Stream write error".
    void WriteBuffer(const void* buffer, size_t count);
    int64_t Position() { return Seek(0, soFromCurrent); }
    void SetPosition(int64_t pos) { Seek(pos, soFromBeginning); }
    int64_t Size();
};

enum TFileMode : unsigned {
    fmOpenRead = 0x0000,
    fmOpenWrite = 0x0001,
    fmOpenReadWrite = 0x0002,
    fmCreate = 0xFFFF,
};

// A stream over an open file descriptor, which it closes.
class THandleStream : public TStream {
  public:
    ~THandleStream() override;
    THandleStream(const THandleStream&) = delete;
    THandleStream& operator=(const THandleStream&) = delete;
    size_t Read(void* buffer, size_t count) override;
    size_t Write(const void* buffer, size_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    int Handle() const { return fd_; }
    // Lets whoever may read the file run it too: a program file has no other mark here.
    void MarkExecutable();

  protected:
    THandleStream() = default;
    // Closes the descriptor; false when the close reports an error (lost write-back).
    bool CloseHandle();
    int fd_ = -1;
};

class TFileStream : public THandleStream {
  public:
    // fmCreate makes a new empty file (an existing one is truncated): EFCreateError
    // "Cannot create file NAME"; the open modes raise EFOpenError "Cannot open file NAME".
    TFileStream(const std::string& fileName, unsigned mode);
    // Closes the file; a failing close raises EWriteError.
    void Close();
    const std::string& FileName() const { return fileName_; }

  private:
    std::string fileName_;
};

class TMemoryStream : public TStream {
  public:
    TMemoryStream() = default;
    explicit TMemoryStream(std::vector<uint8_t> data) : data_(std::move(data)) {}
    size_t Read(void* buffer, size_t count) override;
    size_t Write(const void* buffer, size_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    const std::vector<uint8_t>& Data() const { return data_; }
    std::vector<uint8_t>& Data() { return data_; }

  private:
    std::vector<uint8_t> data_;
    size_t pos_ = 0;
};

// The name to try next when the one tried is found taken; "" when none is left.
using TNextFreeName = std::function<std::string(const std::string& taken)>;

// A new file that appears under its name only when complete: it is written to a temporary
// file in the target's directory (the target's name + ".~" + process id + "." + a serial), and
// Commit() closes it and renames it over the target. Destroyed without Commit(), it removes the
// temporary file and leaves the target alone.
class TReplacingFileStream : public THandleStream {
  public:
    explicit TReplacingFileStream(const std::string& target); // EFCreateError
    ~TReplacingFileStream() override;
    // Raises EWriteError when the data cannot be made durable, EInOutError (with the error
    // number) when the target cannot be replaced; the target is unchanged either way.
    void Commit();
    // As Commit(), but the file is put in place only where no file is: when another program
    // took the target meanwhile, under the name that nextFree gives, and so on; Target() is then
    // the name used. EInOutError (EEXIST) when nextFree gives up.
    void CommitNew(const TNextFreeName& nextFree);
    const std::string& Target() const { return target_; }

  private:
    void CloseDurably();
    std::string target_;
    std::string temp_;
};

// Removes the temporary files in the directory that a TReplacingFileStream of a process that no
// longer runs left behind (it was killed or crashed before its end).
void RemoveStaleTemporaries(const std::string& directory);

} // namespace vcl
