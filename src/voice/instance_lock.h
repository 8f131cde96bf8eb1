#pragma once

#include <sys/types.h>

#include <string>

namespace chtets::voice {

// The lock file of the speech program for one X display and one user:
// chtets-voice-KEY.lock in the user's runtime folder (RuntimeFolderFor:
// $XDG_RUNTIME_DIR, else /tmp/chtets-UID, the socket's folder). KEY is the display name without its screen number (":0.1" and
// ":0" are one display), with every character other than a letter or a digit
// written as "_".
std::string LockPathFor(const std::string& display_name, const char* runtime_dir, uid_t uid);

// Holds an exclusive lock on a lock file for as long as it lives, so that one
// copy of the program runs at a time. The kernel drops the lock when the
// process ends, however it ends.
class InstanceLock {
 public:
  enum class Result {
    kHeld,         // this copy holds the lock
    kTaken,        // another copy holds it
    kUnavailable,  // the lock file cannot be opened; error says why
  };

  InstanceLock() = default;
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;
  ~InstanceLock();

  // Takes the lock on path without waiting. Its folder must be the user's
  // own (EnsureOwnFolder, made when missing), so that no other user can hold
  // the lock or put a file in its place; the file is opened without following
  // a symbolic link, created readable by its owner only, and must be the
  // user's.
  Result Acquire(const std::string& path, std::string* error);

 private:
  int fd_ = -1;
};

}  // namespace chtets::voice
