// chtets, the reader.

#include <QApplication>
#include <QByteArray>

#include "platform/program_folder.h"
#include "platform/qt_clipboard.h"
#include "platform/qt_program_starter.h"
#include "platform/single_instance.h"
#include "platform/system_clock.h"
#include "platform/x11_key_presser.h"
#include "ui/main_window.h"
#include "ui/other_windows_qt.h"

namespace {

// X11 first, as the speech program is driven through it; then Wayland; and
// where there is no display at all the reader still runs, unseen.
void PreferX11() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", QByteArray("xcb;wayland;offscreen"));
}

}  // namespace

int main(int argc, char** argv) {
  PreferX11();
  QApplication app(argc, argv);
  const std::string app_dir = chtets::ProgramFolder();
  chtets::SingleInstance instance(app_dir);
  if (!instance.Acquire()) return 0;

  chtets::QtClipboard clipboard;
  chtets::X11KeyPresser keys;
  chtets::QtProgramStarter starter;
  chtets::SystemClock clock;
  chtets::MainWindow window(app_dir, {clipboard, keys, starter, clock});
  chtets::OtherWindowsQt other_windows(window);
  window.on_closed = [] { QCoreApplication::quit(); };
  window.StartUp();
  window.show();
  return app.exec();
}
