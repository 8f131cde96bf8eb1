/*
 * Makes and checks a per-user run-time folder, and chooses its path.
 */
#include "base/own_folder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace chtets {

bool EnsureOwnFolder(const std::string& folder, uid_t uid, std::string* error) {
  // An existing entry is no failure yet: the checks below decide.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    *error = "cannot make the folder " + folder + ": " + std::strerror(errno);
    return false;
  }
  struct stat st;
  if (::lstat(folder.c_str(), &st) != 0) {
    *error = "cannot look at the folder " + folder + ": " + std::strerror(errno);
    return false;
  }
  // As lstat does not follow links, a link to a folder fails S_ISDIR too. Mode 0755 passes, 0775
  // does not.
  if (!S_ISDIR(st.st_mode) || st.st_uid != uid || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    *error = "the folder " + folder + " is not this user's own";
    return false;
  }
  return true;
}

std::string RuntimeFolderFor(const char* runtime_dir, uid_t uid) {
  if (runtime_dir != nullptr && runtime_dir[0] == '/') return runtime_dir;
  return "/tmp/chtets-" + std::to_string(uid);
}

}  // namespace chtets
