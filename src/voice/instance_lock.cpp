#include "voice/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace chtets::voice {
namespace {

bool IsAsciiAlnum(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

std::string DisplayKey(const std::string& display_name) {
  std::string name = display_name;
  const size_t colon = name.rfind(':');
  const size_t dot = name.rfind('.');
  if (colon != std::string::npos && dot != std::string::npos && dot > colon) name.resize(dot);
  for (char& c : name) {
    if (!IsAsciiAlnum(c)) c = '_';
  }
  return name;
}

}  // namespace

std::string LockPathFor(const std::string& display_name, const char* runtime_dir, uid_t uid) {
  const std::string key = DisplayKey(display_name);
  if (runtime_dir != nullptr && runtime_dir[0] == '/') {
    return std::string(runtime_dir) + "/chtets-voice-" + key + ".lock";
  }
  return "/tmp/chtets-voice-" + std::to_string(uid) + "-" + key + ".lock";
}

InstanceLock::~InstanceLock() {
  if (fd_ >= 0) close(fd_);
}

InstanceLock::Result InstanceLock::Acquire(const std::string& path, std::string* error) {
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    *error = "cannot open the lock file " + path + ": " + std::strerror(errno);
    return Result::kUnavailable;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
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
