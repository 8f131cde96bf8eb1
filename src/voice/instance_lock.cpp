/*
 * Builds a lock file path for one display and takes an exclusive flock on that file, held through
 * its open descriptor. Acquire checks the folder, then the opened file, and locks last; fd_ is set
 * only on success, so the destructor has nothing to close after a failure.
 */
#include "voice/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/own_folder.h"
#include "base/paths.h"

namespace chtets::voice {
namespace {

bool IsAsciiAlnum(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

std::string DisplayKey(const std::string& display_name) {
  std::string name = display_name;
  const size_t colon = name.rfind(':');
  const size_t dot = name.rfind('.');
  // A dot counts as the screen's only after the last colon, so host names keep theirs:
  // "host.lan:0.1" gives "host_lan_0".
  if (colon != std::string::npos && dot != std::string::npos && dot > colon) name.resize(dot);
  for (char& c : name) {
    if (!IsAsciiAlnum(c)) c = '_';
  }
  return name;
}

}  // namespace

std::string LockPathFor(const std::string& display_name, const char* runtime_dir, uid_t uid) {
  return JoinPath(RuntimeFolderFor(runtime_dir, uid),
                  "chtets-voice-" + DisplayKey(display_name) + ".lock");
}

InstanceLock::~InstanceLock() {
  if (fd_ >= 0) close(fd_);
}

InstanceLock::Result InstanceLock::Acquire(const std::string& path, std::string* error) {
  if (!EnsureOwnFolder(ParentFolder(path), geteuid(), error)) return Result::kUnavailable;
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    *error = "cannot open the lock file " + path + ": " + std::strerror(errno);
    return Result::kUnavailable;
  }
  struct stat st;
  // Looks at the open descriptor, not the path, so the file checked is the one locked below.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
    close(fd);
    *error = "the lock file " + path + " is not this user's";
    return Result::kUnavailable;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Kept before close, which may change errno.
    const int why = errno;
    close(fd);
    if (why == EWOULDBLOCK) return Result::kTaken;
    *error = "cannot lock " + path + ": " + std::strerror(why);
    return Result::kUnavailable;
  }
  fd_ = fd;
  return Result::kHeld;
}

}  // namespace chtets::voice
