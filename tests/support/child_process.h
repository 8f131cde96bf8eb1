#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/eventually.h"

namespace chtets::testing {

// The environment of this process with the names in set replaced (or added)
// and the names in unset removed. WAYLAND_DISPLAY is always removed, so that a
// Qt program started with it goes to the X server it is given.
std::vector<std::string> EnvironmentWith(const std::map<std::string, std::string>& set,
                                         const std::vector<std::string>& unset = {});

// A child process, ended and reaped when this goes.
class Child {
 public:
  Child() = default;
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child() { Kill(); }

  // Starts argv[0] (looked up in PATH) with exactly env as its environment.
  // Standard input is /dev/null; standard output and error go to log,
  // appended (or nowhere when log is empty). When fd3 >= 0 it becomes the
  // child's descriptor 3. False when it could not be started.
  bool Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
             const std::string& log = "", int fd3 = -1);

  // The exit status once the child has ended by itself within patience: its
  // exit code, or 128 + the signal that ended it.
  std::optional<int> WaitForExit(std::chrono::steady_clock::duration patience = kPatience);

  // Sends SIGTERM, as the session does when it ends, and does not wait.
  void Terminate() const;

  // SIGKILL to the child and every process of its group (what it started and
  // left in the group), then reaps it. Does nothing when there is no child.
  void Kill();

  bool Running() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
};

}  // namespace chtets::testing
