// Deleting below an open directory so that nothing outside it can be reached: every entry is
// taken through a directory descriptor, never through a path; a symbolic link is deleted itself
// and never followed (a directory swapped for one during the walk included); and nothing on
// another file system than the open directory's (another device, or another mount of the same
// one, as a bind mount is) is touched.
#pragma once

#include <string>

// Deletes the file or link name of the open directory dirFd. False when it stays (it is a
// directory, or it cannot be deleted); a missing entry is no failure.
bool DeleteFileAt(int dirFd, const std::string& name);
// Deletes the directory name of dirFd with everything below it, deepest first and without
// recursing, so no depth of tree exhausts the stack or the descriptors; directories without
// owner write or search permission get them so that their entries can go. A name that is not a
// directory is deleted as DeleteFileAt does. False when anything stays.
bool DeleteTreeAt(int dirFd, const std::string& name);
// Gives the open directory owner read, write and search permission when it lacks one.
void MakeWritable(int dirFd);
