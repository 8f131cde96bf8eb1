// From start-up to the first page shown, on the largest book the reader
// loads (99998 lines of a DOS text, so the code page is detected and every
// line converted), under the offscreen platform: the main window made, the
// settings, position and text read, the page assembled, the window shown and
// first activated.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <string>

#include "book.h"
#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/key_presser.h"
#include "platform/program_starter.h"
#include "ui/main_window.h"

namespace {

class NoClipboard : public chtets::Clipboard {
 public:
  bool SetText(const std::string&) override { return true; }
  std::string Text() override { return {}; }
};
class NoKeys : public chtets::KeyPresser {
 public:
  void PressScrollLock() override {}
};
class NoStarter : public chtets::ProgramStarter {
 public:
  bool Start(const std::string&, const std::vector<std::string>&, chtets::WindowState,
             bool) override {
    return false;
  }
  bool OpenInEditor(const std::string&) override { return false; }
};
class StillClock : public chtets::Clock {
 public:
  float SecondsSinceMidnight() override { return 0; }
};

void BM_StartToFirstPage(benchmark::State& state) {
  QTemporaryDir dir;
  const std::string app_dir = chtets::ReaderPath(dir.path().toStdString()) + "/";
  const int lines = static_cast<int>(state.range(0));
  if (!chtets::WriteWholeFile(app_dir + "Kiv.def", chtets::bench::MakeCp866Book(lines))) {
    state.SkipWithError("the book could not be written");
    return;
  }
  NoClipboard clipboard;
  NoKeys keys;
  NoStarter starter;
  StillClock clock;
  int32_t loaded = 0;
  for (auto _ : state) {
    chtets::MainWindow window(app_dir, {clipboard, keys, starter, clock});
    window.StartUp();
    window.show();
    QCoreApplication::processEvents();
    loaded = window.state().LineCount;
  }
  // The lines the reader holds, to show that the book was read whole.
  state.counters["loaded"] = loaded;
}
BENCHMARK(BM_StartToFirstPage)->Arg(99998)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
