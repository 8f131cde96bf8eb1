#include "support/temp_dir.h"

#include <stdlib.h>

#include <string>
#include <system_error>

namespace chtets::testing {

namespace fs = std::filesystem;

fs::path MakeTempDir(const char* what) {
  std::string pattern = fs::temp_directory_path() / (std::string("chtets-") + what + "-XXXXXX");
  const char* made = ::mkdtemp(pattern.data());
  return made != nullptr ? fs::path(made) : fs::path();
}

TempDir::~TempDir() {
  std::error_code ignored;
  if (!path_.empty()) fs::remove_all(path_, ignored);
}

}  // namespace chtets::testing
