#pragma once

#include <filesystem>
#include <string>

#include "support/child_process.h"
#include "support/temp_dir.h"

namespace chtets::testing {

// A D-Bus session bus of the test's own (dbus-daemon --session) on a socket
// in a folder of its own, so that tests running side by side never meet.
class SessionBus {
 public:
  // False when dbus-daemon is missing or did not come up. With other_users
  // the bus lets in processes of every user, as a bus set up wrongly (or a
  // system-wide one) does.
  bool Start(bool other_users = false);

  // Ends the daemon, as when a session closes; its clients lose the bus.
  void Stop() { daemon_.Kill(); }

  // DBUS_SESSION_BUS_ADDRESS for the bus.
  const std::string& address() const { return address_; }

  static bool Installed();

 private:
  TempDir folder_{"bus"};
  Child daemon_;
  std::string address_;
};

}  // namespace chtets::testing
