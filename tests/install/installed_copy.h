#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "support/temp_dir.h"

namespace chtets::testing {

// What a program said and how it ended.
struct Ran {
  int status = -1;     // exit code, 128 + signal, or -1 when it did not start or end
  std::string output;  // standard output and error together
};

// Runs argv (argv[0] looked up in PATH) to its end with env; log is the file
// its output goes to on the way.
Ran RunToEnd(const std::vector<std::string>& argv, const std::vector<std::string>& env,
             const std::filesystem::path& log,
             std::chrono::steady_clock::duration patience = std::chrono::minutes(10));

// Every path under folder with its size (0 for a folder) and time: equal
// trees mean nothing was written, made or removed there.
using Tree = std::map<std::string, std::pair<uintmax_t, std::filesystem::file_time_type>>;
Tree TreeOf(const std::filesystem::path& folder);

// The build tree installed by cmake --install with the prefix /usr into a
// temporary DESTDIR, as a package would lay it out.
class InstalledCopy {
 public:
  InstalledCopy() = default;

  // False, with the reason in error, when the installation failed.
  bool Install(std::string* error);

  const std::filesystem::path& root() const { return root_.path(); }  // the temporary folder
  std::filesystem::path dest() const { return root_ / "dest"; }       // DESTDIR
  std::filesystem::path bin() const { return dest() / "usr/bin"; }
  std::filesystem::path share() const { return dest() / "usr/share"; }

 private:
  TempDir root_{"install"};
};

}  // namespace chtets::testing
