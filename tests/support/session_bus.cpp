/*
 * Runs a private dbus-daemon on a Unix socket inside the object's own folder. Start builds the
 * command line, either with a written config that lets in every user or with the stock session
 * setup, spawns it through Child and waits for the socket. The address is stored only once that
 * socket exists.
 */
#include "support/session_bus.h"

#include <unistd.h>

#include <fstream>
#include <vector>

namespace chtets::testing {

namespace fs = std::filesystem;

bool SessionBus::Installed() { return ::access("/usr/bin/dbus-daemon", X_OK) == 0; }

bool SessionBus::Start(bool other_users) {
  if (!Installed() || folder_.path().empty()) return false;
  const fs::path socket = folder_ / "bus";
  // --nofork keeps the daemon in the process that Child spawned, so that Kill reaches and reaps
  // the daemon itself.
  std::vector<std::string> argv = {"setpriv",  "--pdeathsig", "KILL", "/usr/bin/dbus-daemon",
                                   "--nofork", "--nopidfile"};
  if (other_users) {
    const fs::path config = folder_ / "bus.conf";
    std::ofstream(config)
        << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus "
           "Configuration 1.0//EN\" "
           "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig><type>session</type><listen>unix:path="
        << socket.string()
        << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
           "<allow user=\"*\"/><allow send_destination=\"*\"/>"
           "<allow own=\"*\"/><allow receive_sender=\"*\"/></policy></busconfig>\n";
    // The policy alone is not enough: another user's process must also be able to search this
    // folder to reach the socket in it.
    fs::permissions(folder_.path(), fs::perms::owner_all | fs::perms::group_read |
                                        fs::perms::group_exec | fs::perms::others_read |
                                        fs::perms::others_exec);
    argv.push_back("--config-file=" + config.string());
  } else {
    argv.push_back("--session");
    argv.push_back("--address=unix:path=" + socket.string());
  }
  if (!daemon_.Spawn(argv, EnvironmentWith({}), (folder_ / "daemon.log").string())) return false;
  if (!Eventually([&] { return fs::exists(socket); })) return false;
  address_ = "unix:path=" + socket.string();
  return true;
}

}  // namespace chtets::testing
