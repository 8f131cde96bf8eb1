#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/voice_link.h"

namespace chtets::voice {

// One reader's end of the link as the voice holds it: a connected,
// non-blocking socket, the lines read from it so far, and what is still to
// be written to it.
class LinkClient {
 public:
  // What it takes for a reader to be dropped.
  struct Limits {
    size_t max_unsent_bytes = 1u << 20;  // a reader that stops reading
    double lines_per_second = 200;       // a flood, on average...
    double burst_lines = 1000;           // ...and at once
  };

  enum class State {
    kOpen,
    kClosed,    // the reader closed its end, or the socket failed
    kOverlong,  // a line past link::kMaxLineBytes
    kFlood,     // lines faster than the limits let through
    kNotReading,
  };

  // Takes fd, which must be connected and non-blocking; number names the
  // reader in the log.
  LinkClient(int fd, int number, const Limits& limits);
  LinkClient(const LinkClient&) = delete;
  LinkClient& operator=(const LinkClient&) = delete;
  ~LinkClient();

  int fd() const { return fd_; }
  int number() const { return number_; }
  bool said_hello() const { return said_hello_; }
  void set_said_hello() { said_hello_ = true; }

  // Reads what has come, at most a round's worth, and moves the complete
  // lines to *lines. Anything but kOpen: drop the reader.
  State Read(std::vector<std::string>* lines);

  // Queues message and writes as much as the socket takes now.
  State Send(const link::Message& message);

  // Writes what is queued as far as the socket takes it.
  State Flush();

  // True while something waits to be written: poll for POLLOUT.
  bool HasUnsent() const { return !unsent_.empty(); }

 private:
  bool TakeLine(std::chrono::steady_clock::time_point now);

  int fd_;
  int number_;
  Limits limits_;
  bool said_hello_ = false;
  link::LineReader reader_;
  std::string unsent_;
  double tokens_;  // lines that may still come at once
  std::chrono::steady_clock::time_point refilled_;
};

// The name a status goes by in the log.
std::string_view StateName(LinkClient::State status);

}  // namespace chtets::voice
