/*
 * Sits between clients and a service on Unix sockets, passing bytes both ways and recording each
 * complete line with its time, client number and direction. Start opens the listener and a wake
 * pipe, then one thread in Run accepts, forwards and closes, so the connection pairs need no lock.
 * Other threads reach it through the pipe, the drop flag and the mutex around the recorded lines.
 */
#include "support/ssip_proxy.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace chtets::testing {
namespace {

bool AddressOf(const std::filesystem::path& path, sockaddr_un& address) {
  address = {};
  address.sun_family = AF_UNIX;
  // Leaves room for the closing zero: with the 108-byte sun_path of Linux, 107 characters fit and
  // 108 are refused, as a cut path would name another socket.
  if (path.string().size() >= sizeof(address.sun_path)) return false;
  std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
  return true;
}

int ConnectTo(const std::filesystem::path& path) {
  sockaddr_un address;
  if (!AddressOf(path, address)) return -1;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Writes all of data to fd; false when the peer has gone.
bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

SsipProxy::~SsipProxy() {
  // The thread must be joined before anything is closed, since Run still uses these descriptors
  // and pairs_.
  if (thread_.joinable()) {
    const char stop = 's';
    (void)!::write(wake_[1], &stop, 1);
    thread_.join();
  }
  for (Pair& pair : pairs_) Close(pair);
  for (int fd : {listener_, wake_[0], wake_[1]}) {
    if (fd >= 0) ::close(fd);
  }
}

std::string SsipProxy::Address() const {
  return "unix_socket:" + (dir_ / "speechd.sock").string();
}

bool SsipProxy::Start(const std::filesystem::path& service, std::string* why) {
  // Only stored here: Accept connects to it anew for each client, so the service may start later
  // or be restarted behind the proxy.
  service_ = service;
  sockaddr_un address;
  if (dir_.path().empty() || !AddressOf(dir_ / "speechd.sock", address)) {
    *why = "no folder for the proxy's socket";
    return false;
  }
  listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) ||
      ::listen(listener_, 16) != 0 || ::pipe2(wake_, O_CLOEXEC) != 0) {
    *why = std::string("the proxy cannot listen: ") + std::strerror(errno);
    return false;
  }
  thread_ = std::thread([this] { Run(); });
  return true;
}

std::vector<SsipLine> SsipProxy::Lines() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return lines_;
}

void SsipProxy::DropAll() {
  // Set before the byte is written, so that Run sees it on waking. The closing happens on Run's
  // thread, so connections may still be open when DropAll returns.
  drop_ = true;
  const char wake = 'd';
  (void)!::write(wake_[1], &wake, 1);
}

void SsipProxy::Run() {
  for (;;) {
    // Slots 0 and 1 are the pipe and the listener; pair i has its client at 2 + 2i and its service
    // at 3 + 2i, so pair 1 has slots 4 and 5.
    std::vector<pollfd> fds = {{wake_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
    for (const Pair& pair : pairs_) {
      fds.push_back({pair.client, POLLIN, 0});
      fds.push_back({pair.service, POLLIN, 0});
    }
    if (::poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[0].revents != 0) {
      char why = 0;
      if (::read(wake_[0], &why, 1) != 1 || why == 's') return;
      // Of two drops asked for in quick succession, the first byte may serve both; the second then
      // finds the flag down and closes nothing. After a drop fds no longer matches pairs_, so
      // polling starts afresh.
      if (drop_.exchange(false)) {
        for (Pair& pair : pairs_) Close(pair);
        pairs_.clear();
        continue;
      }
    }
    if (fds[1].revents & POLLIN) Accept();
    // Pairs accepted just now were not polled; only the polled ones are read.
    const size_t polled = (fds.size() - 2) / 2;
    std::vector<Pair> kept;
    for (size_t i = 0; i < pairs_.size(); ++i) {
      bool open = true;
      if (i < polled) {
        // Any event counts, not just POLLIN, so that a hang-up reaches recv in Forward and closes
        // the pair.
        if (fds[2 + 2 * i].revents != 0) open = Forward(pairs_[i], true);
        if (open && fds[3 + 2 * i].revents != 0) open = Forward(pairs_[i], false);
      }
      if (open) {
        kept.push_back(std::move(pairs_[i]));
      } else {
        Close(pairs_[i]);
      }
    }
    pairs_ = std::move(kept);
  }
}

void SsipProxy::Accept() {
  const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
  if (client < 0) return;
  const int service = ConnectTo(service_);
  if (service < 0) {
    // No service behind: the client sees the connection close, as it would
    // see the service's socket refuse it.
    ::close(client);
    return;
  }
  Pair pair;
  pair.client = client;
  pair.service = service;
  // Raised only once the service is reached, so a client turned away takes no number.
  pair.number = ++clients_;
  pairs_.push_back(std::move(pair));
}

bool SsipProxy::Forward(Pair& pair, bool from_client) {
  char buffer[8192];
  const int from = from_client ? pair.client : pair.service;
  const int to = from_client ? pair.service : pair.client;
  const ssize_t n = ::recv(from, buffer, sizeof buffer, 0);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return true;
  if (n <= 0) return false;
  // Recorded before it is passed on: a line is always in the record by the
  // time its answer can come back.
  Record(pair, from_client, buffer, static_cast<size_t>(n));
  return WriteAll(to, buffer, static_cast<size_t>(n));
}

// A read may end anywhere, so bytes collect per direction until a line is whole: "AB\r" records
// nothing, and a following "\nCD\r\n" records "AB" and "CD", both with the later time. An
// unfinished last line is never recorded.
void SsipProxy::Record(Pair& pair, bool from_client, const char* data, size_t size) {
  std::string& pending = from_client ? pair.from_client : pair.from_service;
  pending.append(data, size);
  const auto now = std::chrono::steady_clock::now();
  std::lock_guard<std::mutex> lock(mutex_);
  for (size_t end; (end = pending.find("\r\n")) != std::string::npos;) {
    lines_.push_back({now, pair.number, from_client, pending.substr(0, end)});
    pending.erase(0, end + 2);
  }
}

void SsipProxy::Close(Pair& pair) {
  for (int* fd : {&pair.client, &pair.service}) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
}

}  // namespace chtets::testing
