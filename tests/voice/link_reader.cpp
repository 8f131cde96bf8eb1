/*
 * Lets a test talk to the voice over a Unix socket in lines ending in LF. Connect must succeed
 * before the rest is used; Send writes the bytes, and Next hands out one line at a time, keeping
 * in in_ whatever arrived beyond it. Hello and Until are built on Next and so share its patience.
 */
#include "link_reader.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include "base/voice_link.h"

namespace chtets::voice {

using Clock = std::chrono::steady_clock;

LinkReader::~LinkReader() {
  if (fd_ >= 0) close(fd_);
}

bool LinkReader::Connect(const std::string& path) {
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  // The path needs room for its closing NUL, or strcpy would write past sun_path.
  if (path.size() >= sizeof(address.sun_path)) return false;
  std::strcpy(address.sun_path, path.c_str());
  if (fd_ >= 0) close(fd_);
  return testing::Eventually([&] {
    fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) return true;
    close(fd_);
    fd_ = -1;
    return false;
  });
}

bool LinkReader::Send(const std::string& bytes) {
  for (size_t sent = 0; sent < bytes.size();) {
    // MSG_NOSIGNAL turns a link closed by the other end into a false result instead of a SIGPIPE
    // that kills the test.
    const ssize_t n = send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

bool LinkReader::Hello() {
  return Send("hello\t1\n") && Next() == std::optional<std::string>("hello\t1\tchtets-voice");
}

bool LinkReader::Speak(int64_t id, const std::string& text) {
  link::Message m;
  m.kind = link::Kind::kSpeak;
  m.id = id;
  m.text = text;
  return Send(link::Encode(m));
}

std::optional<std::string> LinkReader::Next(Clock::duration patience) {
  // Set once, so a line trickling in by pieces can't stretch the wait.
  const Clock::time_point deadline = Clock::now() + patience;
  for (;;) {
    const size_t lf = in_.find('\n');
    if (lf != std::string::npos) {
      std::string line = in_.substr(0, lf);
      in_.erase(0, lf + 1);
      return line;
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    pollfd fd = {fd_, POLLIN, 0};
    if (left.count() <= 0 || poll(&fd, 1, static_cast<int>(left.count())) != 1) return std::nullopt;
    char buffer[4096];
    const ssize_t n = recv(fd_, buffer, sizeof(buffer), 0);
    if (n <= 0) return std::nullopt;
    in_.append(buffer, static_cast<size_t>(n));
  }
}

std::vector<std::string> LinkReader::Until(const std::string& fields) {
  std::vector<std::string> lines;
  while (const std::optional<std::string> line = Next()) {
    lines.push_back(*line);
    // The tab check keeps "end\t3" from matching "end\t30".
    if (line->rfind(fields, 0) == 0 &&
        (line->size() == fields.size() || (*line)[fields.size()] == '\t')) {
      return lines;
    }
  }
  return {};
}

}  // namespace chtets::voice
