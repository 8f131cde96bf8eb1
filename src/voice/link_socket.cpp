/*
 * Sets up the Unix stream socket on which a voice is reached, takes connections and asks the
 * kernel who is at the other end. Listen checks the path's length, has the folder made ready,
 * clears a stale socket away and only then binds; a step that fails stops the rest with a message.
 * The device and inode numbers it keeps let the destructor tell its own socket file from a later
 * one.
 */
#include "voice/link_socket.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/own_folder.h"
#include "base/paths.h"

namespace chtets::voice {
namespace {

std::string Why() { return std::strerror(errno); }

bool AddressOf(const std::string& path, sockaddr_un* address, std::string* error) {
  *address = {};
  address->sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof(address->sun_path)) {
    *error = "the socket path " + path + " is too long";
    return false;
  }
  // The + 1 copies the closing NUL, for which the >= check above left room: a 107-byte path just
  // fits a 108-byte sun_path.
  std::memcpy(address->sun_path, path.c_str(), path.size() + 1);
  return true;
}

int NewSocket() { return socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0); }

// True when a voice answers at address.
bool SomeoneListens(const sockaddr_un& address) {
  // Blocking, unlike NewSocket: with a full backlog a non-blocking connect would fail with EAGAIN,
  // and a live voice would pass for a stale socket.
  const int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (probe < 0) return false;
  const bool answered =
      connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
  close(probe);
  return answered;
}

// Makes room at path for a new socket: nothing there, or a stale socket of
// the user's removed.
bool ClearPath(const std::string& path, const sockaddr_un& address, std::string* error) {
  struct stat st;
  // lstat does not follow a symbolic link, so a link at path fails the S_ISSOCK test below and is
  // left in place.
  if (lstat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return true;
    *error = "cannot look at " + path + ": " + Why();
    return false;
  }
  if (!S_ISSOCK(st.st_mode) || st.st_uid != geteuid()) {
    *error = path + " is not a socket of this user's";
    return false;
  }
  if (SomeoneListens(address)) {
    *error = "another voice listens at " + path;
    return false;
  }
  if (unlink(path.c_str()) != 0 && errno != ENOENT) {
    *error = "cannot remove the old socket " + path + ": " + Why();
    return false;
  }
  return true;
}

}  // namespace

LinkSocket::~LinkSocket() {
  if (fd_ < 0) return;
  close(fd_);
  struct stat st;
  if (lstat(path_.c_str(), &st) == 0 && st.st_dev == dev_ && st.st_ino == ino_) {
    unlink(path_.c_str());
  }
}

bool LinkSocket::Listen(const std::string& path, std::string* error) {
  sockaddr_un address;
  if (!AddressOf(path, &address, error) || !EnsureOwnFolder(ParentFolder(path), geteuid(), error) ||
      !ClearPath(path, address, error)) {
    return false;
  }
  const int fd = NewSocket();
  if (fd < 0) {
    *error = "cannot make a socket: " + Why();
    return false;
  }
  struct stat st;
  // bind creates the file, so lstat can read its numbers only afterwards. The message is built
  // before close, which may overwrite errno.
  if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
      listen(fd, 16) != 0 || lstat(path.c_str(), &st) != 0) {
    *error = "cannot listen at " + path + ": " + Why();
    close(fd);
    return false;
  }
  fd_ = fd;
  path_ = path;
  dev_ = st.st_dev;
  ino_ = st.st_ino;
  return true;
}

int LinkSocket::Accept() const {
  // On Linux an accepted socket does not inherit the listener's flags, so both are asked for
  // again.
  return accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
}

std::optional<uid_t> PeerUid(int fd) {
  ucred credentials = {};
  socklen_t size = sizeof(credentials);
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) return std::nullopt;
  return credentials.uid;
}

}  // namespace chtets::voice
