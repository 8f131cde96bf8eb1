#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace chtets::testing {

// A new empty folder under the system's temporary folder, named
// chtets-WHAT-XXXXXX and open to its owner only; empty path when it cannot be
// made.
std::filesystem::path MakeTempDir(const char* what);

// A temporary folder that is removed with everything in it when this goes,
// write rights the test took away given back first.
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

// The same folder named as the reader names its folders, by a path ending in
// '/', so that path() + name is a file in it. Others may enter and read it,
// so that a child acting as an ordinary user can use it.
class TempFolder {
 public:
  explicit TempFolder(const char* what = "test");

  // The folder, ending in '/'.
  const std::string& path() const { return path_; }
  std::string operator/(std::string_view name) const { return path_ + std::string(name); }

 private:
  TempDir dir_;
  std::string path_;
};

}  // namespace chtets::testing
