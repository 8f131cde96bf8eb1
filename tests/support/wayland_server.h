#pragma once

#include <filesystem>
#include <string>

#include "support/child_process.h"
#include "support/temp_dir.h"

namespace chtets::testing {

// A weston compositor on its headless backend, drawing into memory with
// pixman, in a runtime folder of its own (XDG_RUNTIME_DIR, mode 0700), so that
// tests running side by side never meet. It reads no weston.ini, never blanks
// its output (--idle-time=0), and is killed with what it started (its shell's
// helper clients) when this goes, or when the test program dies before.
class WaylandServer {
 public:
  WaylandServer() = default;
  WaylandServer(const WaylandServer&) = delete;
  WaylandServer& operator=(const WaylandServer&) = delete;
  ~WaylandServer() { Stop(); }

  // Starts weston and waits for its socket. False when it could not be
  // started, ended, or made no socket in time; Errors() then tells why.
  bool Start();

  // Ends the compositor and its clients' connections with it.
  void Stop() { server_.Kill(); }

  // WAYLAND_DISPLAY for its clients: the socket's full path.
  const std::string& display() const { return display_; }
  // XDG_RUNTIME_DIR for its clients, where the socket is.
  const std::filesystem::path& runtime_dir() const { return runtime_.path(); }
  // What weston wrote on its standard output and error.
  std::string Errors() const;

  // True when weston is installed where Debian puts it.
  static bool Installed();

 private:
  TempDir runtime_{"wayland"};  // outlives the server, which is killed first
  Child server_;
  std::string display_;
};

}  // namespace chtets::testing
