/*
 * Runs weston as a child process for tests that need a Wayland display. Start picks the socket's
 * name, spawns weston with its output going to a log in the runtime folder, and waits for the
 * socket to appear; only then is display_ set. Errors reads that same log.
 */
#include "support/wayland_server.h"

#include <sys/stat.h>
#include <unistd.h>

#include "support/voice_log.h"

namespace chtets::testing {

namespace fs = std::filesystem;

bool WaylandServer::Installed() { return ::access("/usr/bin/weston", X_OK) == 0; }

std::string WaylandServer::Errors() const {
  if (runtime_.path().empty()) return "no runtime folder could be made";
  return ReadFile(runtime_ / "weston.log");
}

bool WaylandServer::Start() {
  // The folder must be its owner's alone, as XDG_RUNTIME_DIR requires.
  if (runtime_.path().empty() || ::chmod(runtime_.path().c_str(), 0700) != 0) return false;
  const std::string name = "chtets-" + std::to_string(::getpid());
  const fs::path socket = runtime_ / name;
  // setpriv makes weston's parent's death its SIGKILL: a test program that
  // crashes or is killed leaves no compositor behind.
  const bool spawned = server_.Spawn(
      {"setpriv", "--pdeathsig", "KILL", "weston", "--backend=headless-backend.so",
       "--use-pixman", "--socket=" + name, "--idle-time=0", "--no-config"},
      EnvironmentWith({{"XDG_RUNTIME_DIR", runtime_.path().string()}},
                      {"DISPLAY", "WAYLAND_SOCKET"}),
      (runtime_ / "weston.log").string());
  if (!spawned) return false;
  std::error_code ignored;
  // An early exit ends the wait as well, so a weston that fails at once does not use up the whole
  // time.
  const bool up = Eventually([&] {
    return fs::exists(socket, ignored) || server_.WaitForExit(std::chrono::seconds(0));
  });
  // The wait may have ended because weston exited, hence the second check.
  if (!up || !server_.Running()) {
    Stop();
    return false;
  }
  display_ = socket.string();
  return true;
}

}  // namespace chtets::testing
