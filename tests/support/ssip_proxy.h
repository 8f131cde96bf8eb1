#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"

namespace chtets::testing {

// One line of the speech service's protocol (SSIP) as it passed the proxy,
// without its CR LF.
struct SsipLine {
  std::chrono::steady_clock::time_point at;
  int client = 0;            // the connection, numbered from 1 in the order they came
  bool from_client = false;  // false: from the service to the client
  std::string text;
};

// A logging proxy on a speech-dispatcher's socket: clients (a screen reader,
// chtets-voice, spd-say) connect to the proxy's own Unix socket, each is
// joined to a connection of its own to the real service, and every line
// either way is recorded with the connection it passed on, so that a test can
// tell who said what and what the service reported back.
class SsipProxy {
 public:
  SsipProxy() = default;
  SsipProxy(const SsipProxy&) = delete;
  SsipProxy& operator=(const SsipProxy&) = delete;
  ~SsipProxy();

  // Listens on a socket of its own and forwards to the service listening at
  // service (its Unix socket). False, with why, when it cannot listen.
  bool Start(const std::filesystem::path& service, std::string* why);

  // SPEECHD_ADDRESS for clients of the proxy: "unix_socket:PATH".
  std::string Address() const;

  // Every line so far, in the order the proxy passed them.
  std::vector<SsipLine> Lines() const;

  // How many clients have connected so far.
  int Clients() const { return clients_.load(); }

  // Ends every connection of the service's clients at once, as a service
  // that goes away does; the proxy still listens for new ones.
  void DropAll();

 private:
  struct Pair {
    int client = -1, service = -1, number = 0;
    std::string from_client, from_service;  // a line not yet complete
  };

  void Run();
  void Accept();
  // Moves what fd has to the other side of pair; false once either side is
  // closed.
  bool Forward(Pair& pair, bool from_client);
  void Record(Pair& pair, bool from_client, const char* data, size_t size);
  static void Close(Pair& pair);

  TempDir dir_{"ssip-proxy"};
  std::filesystem::path service_;
  int listener_ = -1;
  int wake_[2] = {-1, -1};
  std::thread thread_;
  std::atomic<int> clients_{0};
  std::atomic<bool> drop_{false};
  mutable std::mutex mutex_;
  std::vector<SsipLine> lines_;
  std::vector<Pair> pairs_;  // the proxy's thread only
};

}  // namespace chtets::testing
