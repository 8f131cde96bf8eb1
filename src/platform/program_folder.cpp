#include "platform/program_folder.h"

#include <QCoreApplication>

#include "platform/files.h"

namespace chtets {

std::string ProgramFolder() {
  std::string folder = ReaderPath(QCoreApplication::applicationDirPath().toStdString());
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

}  // namespace chtets
