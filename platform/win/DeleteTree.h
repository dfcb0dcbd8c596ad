// Deleting below an open directory so that nothing outside it can be reached: every entry is
// taken through a directory descriptor, never through a path; a symbolic link is deleted itself
// and never followed (a directory swapped for one during the walk included); and nothing on
// another file system than the open directory's (another device, or another mount of the same
// one, as a bind mount is) is touched.
#pragma once

#include <string>

namespace win {

class TOpenDirectory {
  public:
    // Not opened when path is a symbolic link: the link's target is never reached.
    explicit TOpenDirectory(const std::string& path);
    ~TOpenDirectory();
    TOpenDirectory(const TOpenDirectory&) = delete;
    TOpenDirectory& operator=(const TOpenDirectory&) = delete;
    bool IsOpen() const { return fd_ >= 0; }

    // Gives the directory owner read, write and search permission when it lacks one.
    void MakeWritable();
    // Deletes its file or link name. False when it stays (it is a directory, or it cannot be
    // deleted); a missing entry is no failure.
    bool DeleteFile(const std::string& name);
    // Deletes its directory name with everything below it, deepest first and without
    // recursing, so no depth of tree exhausts the stack or the descriptors; directories
    // without owner write or search permission get them so that their entries can go. A name
    // that is not a directory is deleted as DeleteFile does. False when anything stays.
    bool DeleteTree(const std::string& name);

  private:
    int fd_;
};

} // namespace win
