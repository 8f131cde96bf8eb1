#pragma once

#include <QLockFile>
#include <memory>
#include <string>

namespace chtets {

// One running copy of the program per program folder (AppDir, which for an
// installed copy is the user's own) and user. The lock lives in the user's
// runtime folder ($XDG_RUNTIME_DIR, else /tmp/chtets-UID, made 0700), never in
// the program folder, so a second copy that finds it taken has touched none
// of the program's files; a folder another user may write in holds no lock.
class SingleInstance {
 public:
  // app_dir is the program folder (CP1251); copies in other folders are
  // other programs and do not meet.
  explicit SingleInstance(const std::string& app_dir);
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // True when this copy holds the lock, from now until it is destroyed. A
  // lock left by a copy that died is taken over. Without a runtime folder
  // that is the user's own the copy runs (false would end the program for
  // nothing, or at another user's wish).
  bool Acquire();

 private:
  std::unique_ptr<QLockFile> lock_;
};

}  // namespace chtets
