#include "platform/single_instance.h"

#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QStandardPaths>

namespace chtets {
namespace {

QString LockPath(const std::string& app_dir) {
  QByteArray key =
      QCryptographicHash::hash(QByteArray::fromStdString(app_dir), QCryptographicHash::Sha256)
          .toHex()
          .left(16);
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (!folder.isEmpty()) return folder + "/chtets-" + QString::fromLatin1(key) + ".lock";
  // The temporary folder is every user's: one user's copy must not stop another's.
  return QDir::tempPath() + "/chtets-" + QString::number(::geteuid()) + "-" +
         QString::fromLatin1(key) + ".lock";
}

}  // namespace

SingleInstance::SingleInstance(const std::string& app_dir)
    : lock_(std::make_unique<QLockFile>(LockPath(app_dir))) {
  // Only a dead owner makes a lock stale, however long a copy runs.
  lock_->setStaleLockTime(0);
}

bool SingleInstance::Acquire() {
  if (lock_->tryLock(0)) return true;
  return lock_->error() != QLockFile::LockFailedError;
}

}  // namespace chtets
