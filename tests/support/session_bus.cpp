#include "support/session_bus.h"

#include <unistd.h>

namespace chtets::testing {

namespace fs = std::filesystem;

bool SessionBus::Installed() { return ::access("/usr/bin/dbus-daemon", X_OK) == 0; }

bool SessionBus::Start() {
  if (!Installed() || folder_.path().empty()) return false;
  const fs::path socket = folder_ / "bus";
  if (!daemon_.Spawn({"setpriv", "--pdeathsig", "KILL", "/usr/bin/dbus-daemon", "--session",
                      "--nofork", "--nopidfile", "--address=unix:path=" + socket.string()},
                     EnvironmentWith({}), (folder_ / "daemon.log").string())) {
    return false;
  }
  if (!Eventually([&] { return fs::exists(socket); })) return false;
  address_ = "unix:path=" + socket.string();
  return true;
}

}  // namespace chtets::testing
