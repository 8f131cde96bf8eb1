/*
 * Moves bytes between one reader's socket and the voice without waiting: Read splits what arrives
 * into lines and charges each to a rate allowance, while Send and Flush drain a queue. Faults come
 * back as a State, and acting on them is left to the caller; the socket closes with the object.
 */
#include "voice/link_client.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace chtets::voice {
namespace {

using Clock = std::chrono::steady_clock;

// At most this much is read from one reader before the others get their turn.
constexpr size_t kReadRoundBytes = 256 * 1024;

bool WouldBlock(int error) { return error == EAGAIN || error == EWOULDBLOCK || error == EINTR; }

}  // namespace

LinkClient::LinkClient(int fd, int number, const Limits& limits)
    : fd_(fd),
      number_(number),
      limits_(limits),
      tokens_(limits.burst_lines),
      refilled_(Clock::now()) {}

LinkClient::~LinkClient() { close(fd_); }

// Tokens grow with time up to burst_lines and each line costs one. With the default limits an
// empty allowance regains 100 lines in half a second.
bool LinkClient::TakeLine(Clock::time_point now) {
  const double seconds = std::chrono::duration<double>(now - refilled_).count();
  tokens_ = std::min(limits_.burst_lines, tokens_ + seconds * limits_.lines_per_second);
  refilled_ = now;
  if (tokens_ < 1) return false;
  tokens_ -= 1;
  return true;
}

LinkClient::State LinkClient::Read(std::vector<std::string>* lines) {
  char buffer[64 * 1024];
  // At most four reads of 64 KiB; anything left waits in the socket for the next poll.
  for (size_t round = 0; round < kReadRoundBytes; round += sizeof(buffer)) {
    const ssize_t n = recv(fd_, buffer, sizeof(buffer), MSG_DONTWAIT);
    // Lines from earlier rounds may already be in *lines, so a closed reader can still have some
    // to serve.
    if (n == 0) return State::kClosed;
    if (n < 0) return WouldBlock(errno) ? State::kOpen : State::kClosed;
    const size_t before = lines->size();
    if (!reader_.Feed(std::string_view(buffer, static_cast<size_t>(n)), lines)) {
      return State::kOverlong;
    }
    const Clock::time_point now = Clock::now();
    for (size_t i = before; i < lines->size(); ++i) {
      if (!TakeLine(now)) return State::kFlood;
    }
  }
  return State::kOpen;
}

LinkClient::State LinkClient::Send(const link::Message& message) {
  unsent_ += link::Encode(message);
  return Flush();
}

LinkClient::State LinkClient::Flush() {
  while (!unsent_.empty()) {
    const ssize_t n = send(fd_, unsent_.data(), unsent_.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n < 0) {
      if (!WouldBlock(errno)) return State::kClosed;
      break;
    }
    // A partial write leaves the rest at the front, in order, for the next Flush.
    unsent_.erase(0, static_cast<size_t>(n));
  }
  // Measured after writing, so only what the socket would not take counts against the limit.
  return unsent_.size() > limits_.max_unsent_bytes ? State::kNotReading : State::kOpen;
}

std::string_view StateName(LinkClient::State status) {
  switch (status) {
    case LinkClient::State::kOpen:
      return "open";
    case LinkClient::State::kClosed:
      return "closed";
    case LinkClient::State::kOverlong:
      return "overlong";
    case LinkClient::State::kFlood:
      return "flood";
    case LinkClient::State::kNotReading:
      return "not-reading";
  }
  return "closed";
}

}  // namespace chtets::voice
