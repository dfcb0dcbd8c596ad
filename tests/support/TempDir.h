// A directory of the test's own, removed with everything in it when the object goes.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }
    // The names directly inside it, sorted.
    std::vector<std::string> Entries() const;

  private:
    std::string path_;
};

} // namespace testing_support
