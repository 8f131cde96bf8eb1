// chtets, the reader.

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QByteArray>
#include <QDBusConnection>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdio>
#include <cstring>

#include "base/wake_pipe.h"
#include "chtets_version.h"
#include "platform/program_folder.h"
#include "platform/qt_clipboard.h"
#include "platform/qt_program_starter.h"
#include "platform/qt_voice_link.h"
#include "platform/single_instance.h"
#include "platform/system_clock.h"
#include "platform/x11_key_presser.h"
#include "ui/main_window.h"
#include "ui/other_windows_qt.h"

namespace {

constexpr const char* kHelp =
    "usage: chtets [--help | --version]\n"
    "The reader: shows a Russian plain-text book page by page and reads it aloud\n"
    "through its speech program chtets-voice; it is driven from the keyboard, and the\n"
    "guide it shows at the first start lists the keys. Its files (Kiv.ini, clip.txt,\n"
    "Kiv.def, Zamena.txt) are kept beside the program in a build or copied folder\n"
    "that can be written, and for an installed copy in $XDG_DATA_HOME/chtets\n"
    "(~/.local/share/chtets).\n"
    "  --help     this text\n"
    "  --version  the version\n";

// --help and --version are answered before any display is opened; true when
// one was. Everything else is Qt's to take.
bool AnsweredInformationOption(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) {
      std::fputs(kHelp, stdout);
      return true;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("chtets %s\n", chtets::kVersion);
      return true;
    }
  }
  return false;
}

// A folder the reader could not set up is said aloud by the screen reader
// from a message box over the main window, which stays usable beside it.
void TellProblem(QWidget& window, const std::string& problem) {
  if (problem.empty()) return;
  std::fprintf(stderr, "chtets: %s\n", problem.c_str());
  auto* box = new QMessageBox(QMessageBox::Warning, QString::fromUtf8("Чтец"),
                              QString::fromStdString(problem), QMessageBox::Ok, &window);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowModality(Qt::NonModal);
  box->show();
}

// The temporary folder of a session whose files cannot be kept goes last,
// after the window has written into it.
struct SessionFolderGuard {
  const chtets::ProgramFolders& folders;
  ~SessionFolderGuard() { chtets::RemoveSessionFolder(folders); }
};

constexpr int kLastWordsMs = 1000;

// X11 first, as the speech program is driven through it; then Wayland; and
// where there is no display at all the reader still runs, unseen.
void PreferX11() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", QByteArray("xcb;wayland;offscreen"));
}

// A request to end (the session ending, kill) closes the window as its close
// box does, so that the place in the book and the settings are saved.
void CloseOnTermination(QWidget& window) {
  static chtets::WakePipe pipe;
  if (!pipe.Open()) return;
  static const chtets::SignalRoute route(pipe, {SIGTERM, SIGHUP, SIGINT});
  auto* notifier = new QSocketNotifier(pipe.read_fd(), QSocketNotifier::Read, &window);
  QObject::connect(notifier, &QSocketNotifier::activated, &window, [&window] {
    pipe.Drain();
    window.close();
  });
}

}  // namespace

int main(int argc, char** argv) {
  if (AnsweredInformationOption(argc, argv)) return 0;
  PreferX11();
  QApplication app(argc, argv);
  const chtets::ProgramFolders folders =
      chtets::ChooseProgramFolders(chtets::ProgramFolder(), chtets::CurrentUserPlaces());
  const SessionFolderGuard session{folders};
  chtets::SingleInstance instance(folders.app_dir);
  if (!instance.Acquire()) return 0;

  chtets::QtClipboard clipboard;
  chtets::X11KeyPresser keys;
  chtets::QtProgramStarter starter;
  chtets::SystemClock clock;
  chtets::QtVoiceLink voice(chtets::QtVoiceLink::DefaultSocketPath());
  chtets::MainWindow window(folders.app_dir, {clipboard, keys, starter, clock, &voice});
  window.reader().st.ProgramsDir = folders.programs;
  chtets::OtherWindowsQt other_windows(window);
  // The speech program fetches the last words (the silence, or the notice
  // that the settings could not be saved) from the clipboard, which only a
  // running event loop serves: the program ends a moment after its window,
  // and not at once, as Qt would when its last window closes.
  app.setQuitOnLastWindowClosed(false);
  window.on_closed = [] { QTimer::singleShot(kLastWordsMs, &QCoreApplication::quit); };
  window.StartUp();
  voice.Connect();
  chtets::MprisService media(QDBusConnection::sessionBus(), window.MediaPlayer());
  media.Start();
  CloseOnTermination(window);
  window.show();
  TellProblem(window, folders.problem);
  return app.exec();
}
