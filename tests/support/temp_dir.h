#pragma once

#include <filesystem>

namespace chtets::testing {

// A new empty folder under the system's temporary folder, named
// chtets-WHAT-XXXXXX; empty path when it cannot be made.
std::filesystem::path MakeTempDir(const char* what);

// A temporary folder that is removed with everything in it when this goes.
class TempDir {
 public:
  explicit TempDir(const char* what) : path_(MakeTempDir(what)) {}
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir();

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

}  // namespace chtets::testing
