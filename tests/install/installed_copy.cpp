/*
 * Runs a program to its end, gathering its output through a log file, and uses that to install the
 * build tree under a temporary DESTDIR. A snapshot of a folder tree lets tests compare it before
 * and after a run.
 */
#include "install/installed_copy.h"

#include "support/child_process.h"
#include "support/voice_log.h"

namespace chtets::testing {

namespace fs = std::filesystem;

Ran RunToEnd(const std::vector<std::string>& argv, const std::vector<std::string>& env,
             const fs::path& log, std::chrono::steady_clock::duration patience) {
  std::error_code ignored;
  // Otherwise a silent failure could return an earlier run's output; a log that does not exist yet
  // is fine.
  fs::remove(log, ignored);
  Child child;
  if (!child.Spawn(argv, env, log.string())) return {};
  const std::optional<int> status = child.WaitForExit(patience);
  return {status.value_or(-1), ReadFile(log)};
}

Tree TreeOf(const fs::path& folder) {
  Tree tree;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const uintmax_t size = entry.is_regular_file() ? entry.file_size() : 0;
    tree[entry.path().string()] = {size, entry.last_write_time()};
  }
  return tree;
}

bool InstalledCopy::Install(std::string* error) {
  if (root().empty()) {
    *error = "no temporary folder";
    return false;
  }
  // DESTDIR goes in front of the prefix, so programs land in dest()/usr/bin.
  const Ran ran = RunToEnd({CMAKE_COMMAND, "--install", CHTETS_BUILD_DIR, "--prefix", "/usr"},
                           EnvironmentWith({{"DESTDIR", dest().string()}}), root() / "install.log");
  *error = ran.output;
  return ran.status == 0;
}

}  // namespace chtets::testing
