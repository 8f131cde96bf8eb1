/*
 * Starts Xvfb and learns its display number through a pipe: Xvfb writes the number and a newline
 * to descriptor 3, and Start reads until that newline, the deadline or the end of the pipe.
 */
#include "support/x_server.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>

namespace chtets::testing {

bool XServer::Installed() { return ::access("/usr/bin/Xvfb", X_OK) == 0; }

bool XServer::Start() {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return false;
  const bool spawned = server_.Spawn(
      {"Xvfb", "-displayfd", "3", "-noreset", "-nolisten", "tcp", "-screen", "0", "1024x768x24"},
      EnvironmentWith({}), "", fds[1]);
  ::close(fds[1]);
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  const auto until = std::chrono::steady_clock::now() + kPatience;
  while (spawned && std::chrono::steady_clock::now() < until &&
         number.find('\n') == std::string::npos) {
    // Waits in slices of 100 ms so that the deadline is looked at again.
    if (::poll(&p, 1, 100) <= 0) continue;
    char buf[16];
    const ssize_t n = ::read(fds[0], buf, sizeof buf);
    // With this process's write end closed, 0 means no writer is left and no number will come.
    if (n <= 0) break;
    number.append(buf, static_cast<size_t>(n));
  }
  ::close(fds[0]);
  if (number.find('\n') == std::string::npos) return false;
  // "99\n" gives ":99".
  display_ = ":" + number.substr(0, number.find('\n'));
  return true;
}

}  // namespace chtets::testing
