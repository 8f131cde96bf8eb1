#include "platform/single_instance.h"

#include <unistd.h>

#include <QCryptographicHash>
#include <cstdio>

#include "base/own_folder.h"
#include "base/paths.h"

namespace chtets {
namespace {

// The lock's path in the user's own runtime folder; empty when there is no
// folder that only the user may write in (then another user could hold the
// lock, or write a lock of a living process into its place).
std::string LockPath(const std::string& app_dir) {
  const QByteArray key =
      QCryptographicHash::hash(QByteArray::fromStdString(app_dir), QCryptographicHash::Sha256)
          .toHex()
          .left(16);
  const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
  const std::string folder =
      RuntimeFolderFor(runtime.isEmpty() ? nullptr : runtime.constData(), ::geteuid());
  std::string error;
  if (!EnsureOwnFolder(folder, ::geteuid(), &error)) {
    std::fprintf(stderr, "chtets: %s; running without the one-copy lock\n", error.c_str());
    return {};
  }
  return JoinPath(folder, "chtets-" + key.toStdString() + ".lock");
}

}  // namespace

SingleInstance::SingleInstance(const std::string& app_dir) {
  const std::string path = LockPath(app_dir);
  if (path.empty()) return;
  lock_ = std::make_unique<QLockFile>(QString::fromStdString(path));
  // Only a dead owner makes a lock stale, however long a copy runs.
  lock_->setStaleLockTime(0);
}

bool SingleInstance::Acquire() {
  if (lock_ == nullptr) return true;
  if (lock_->tryLock(0)) return true;
  return lock_->error() != QLockFile::LockFailedError;
}

}  // namespace chtets
