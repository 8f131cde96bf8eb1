#include "support/temp_dir.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace chtets::testing {

namespace fs = std::filesystem;

fs::path MakeTempDir(const char* what) {
  std::string pattern = fs::temp_directory_path() / (std::string("chtets-") + what + "-XXXXXX");
  const char* made = ::mkdtemp(pattern.data());
  return made != nullptr ? fs::path(made) : fs::path();
}

TempDir::~TempDir() {
  if (path_.empty()) return;
  std::error_code ignored;
  // Tests take write rights away; give them back so that everything can go.
  for (const auto& e : fs::recursive_directory_iterator(path_, ignored)) {
    if (e.is_directory(ignored)) ::chmod(e.path().c_str(), 0755);
  }
  ::chmod(path_.c_str(), 0755);
  fs::remove_all(path_, ignored);
}

TempFolder::TempFolder(const char* what) : dir_(what) {
  // Without its folder a test would write wherever its paths then led.
  if (dir_.path().empty()) {
    std::perror("chtets tests: cannot make a temporary folder");
    std::abort();
  }
  ::chmod(dir_.path().c_str(), 0755);
  path_ = dir_.path().string() + "/";
}

}  // namespace chtets::testing
