// chtets, the reader.

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QByteArray>
#include <QSocketNotifier>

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

int g_termination_pipe[2] = {-1, -1};

void OnTermination(int) {
  const char c = 1;
  [[maybe_unused]] ssize_t n = ::write(g_termination_pipe[1], &c, 1);
}

// A request to end (the session ending, kill) closes the window as its close
// box does, so that the place in the book and the settings are saved.
void CloseOnTermination(QWidget& window) {
  if (::pipe2(g_termination_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  auto* notifier = new QSocketNotifier(g_termination_pipe[0], QSocketNotifier::Read, &window);
  QObject::connect(notifier, &QSocketNotifier::activated, &window, [&window] {
    char c;
    while (::read(g_termination_pipe[0], &c, 1) > 0) {
    }
    window.close();
  });
  struct sigaction action {};
  action.sa_handler = OnTermination;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int sig : {SIGTERM, SIGHUP, SIGINT}) ::sigaction(sig, &action, nullptr);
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
  CloseOnTermination(window);
  window.show();
  return app.exec();
}
