/*
 * Starts programs detached from the reader and opens files in the desktop's default application.
 * Arguments travel as a list, so spaces or quotes inside one reach the program unchanged.
 */
#include "platform/qt_program_starter.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStringList>
#include <QUrl>

namespace chtets {

bool QtProgramStarter::Start(const std::string& program, const std::vector<std::string>& args,
                             WindowState, bool) {
  QStringList list;
  for (const std::string& arg : args) list << QString::fromStdString(arg);
  return QProcess::startDetached(QString::fromStdString(program), list);
}

bool QtProgramStarter::OpenInEditor(const std::string& path) {
  return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
}

}  // namespace chtets
