#pragma once

#include <string>

#include "support/child_process.h"

namespace chtets::testing {

// An Xvfb server on a free display, which it chooses itself (-displayfd), so
// that tests running side by side never meet; it stays up when its last
// client leaves (-noreset).
class XServer {
 public:
  // False when Xvfb is missing or did not come up.
  bool Start();

  // Ends the server, as when a session closes.
  void Stop() { server_.Kill(); }

  // The display's name, ":N".
  const std::string& display() const { return display_; }

  // True when Xvfb is installed where Debian puts it.
  static bool Installed();

 private:
  Child server_;
  std::string display_;
};

}  // namespace chtets::testing
