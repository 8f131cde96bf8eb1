// The reader's window under the offscreen platform:
// - from start-up to the first page shown, on the largest book the reader
//   loads (99998 lines of a DOS text, so the code page is detected and every
//   line converted): the main window made, the settings, position and text
//   read, the page assembled, the window shown and first activated;
// - the same for a 20 MB book of one line without a line end, Text1 painted;
// - one page shown and painted in Text1 with the caret put at its start, for
//   pages whose characters are hard to lay out: one line of a megabyte of
//   one letter, or of NUL bytes, beside a page of ordinary prose;
// - a minute of reading's word highlight: 1200 ticks, each moving the reading
//   mark on at a listener's pace and letting the window repaint, beside 1200
//   turns of a bare 50 ms timer's event loop. Both run back to back, so their
//   time is the processor time the ticks cost, without the waits between.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <string>
#include <vector>

#include "book.h"
#include "core/main_form.h"
#include "base/files.h"
#include "core/program_starter.h"
#include "quiet_platform.h"
#include "ratio_reporter.h"
#include "ui/main_window.h"
#include "ui/text_box.h"

namespace {

class NoStarter : public chtets::ProgramStarter {
 public:
  bool Start(const std::string&, const std::vector<std::string>&, chtets::WindowState,
             bool) override {
    return false;
  }
  bool OpenInEditor(const std::string&) override { return false; }
};

// The parts of the world a window needs, going nowhere.
struct QuietWorld {
  chtets::bench::NullClipboard clipboard;
  chtets::bench::NullKeys keys;
  NoStarter starter;
  chtets::bench::SetClock clock;
  chtets::PlatformParts parts() { return {clipboard, keys, starter, clock}; }
};

std::string AppDirOf(const QTemporaryDir& dir) {
  return chtets::ReaderPath(dir.path().toStdString()) + "/";
}

void BM_StartToFirstPage(benchmark::State& state) {
  QTemporaryDir dir;
  const std::string app_dir = AppDirOf(dir);
  const int lines = static_cast<int>(state.range(0));
  if (!chtets::WriteWholeFile(app_dir + "Kiv.def", chtets::bench::MakeCp866Book(lines))) {
    state.SkipWithError("the book could not be written");
    return;
  }
  QuietWorld world;
  int32_t loaded = 0;
  for (auto _ : state) {
    chtets::MainWindow window(app_dir, world.parts());
    window.StartUp();
    window.show();
    QCoreApplication::processEvents();
    loaded = window.state().LineCount;
  }
  // The lines the reader holds, to show that the book was read whole.
  state.counters["loaded"] = loaded;
}
BENCHMARK(BM_StartToFirstPage)->Arg(99998)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_StartToFirstPageWithoutLineEnds(benchmark::State& state) {
  QTemporaryDir dir;
  const std::string app_dir = AppDirOf(dir);
  const std::string word = "\xea\xed\xe8\xe3\xe0 ";  // "книга "
  std::string text;
  text.reserve(20u << 20);
  while (text.size() + word.size() <= (20u << 20)) text += word;
  if (!chtets::WriteWholeFile(app_dir + "Kiv.def", text)) {
    state.SkipWithError("the book could not be written");
    return;
  }
  QuietWorld world;
  size_t shown = 0;
  for (auto _ : state) {
    chtets::MainWindow window(app_dir, world.parts());
    window.StartUp();
    window.show();
    QCoreApplication::processEvents();
    auto* text_box = window.findChild<chtets::TextBox*>();
    text_box->repaint();
    shown = window.state().PageText.size();
  }
  state.counters["page_chars"] = static_cast<double>(shown);
}
BENCHMARK(BM_StartToFirstPageWithoutLineEnds)->Unit(benchmark::kMillisecond)->Iterations(5);

enum PageKind { kOneLetter, kNulBytes, kProse };

std::string PageOf(PageKind kind) {
  constexpr size_t kMegabyte = 1 << 20;
  switch (kind) {
    case kOneLetter:
      return std::string(kMegabyte, '\xE0');  // "а"
    case kNulBytes:
      return std::string(kMegabyte, '\0');
    case kProse:
      return chtets::bench::MakeCp1251Book(70);  // about 4000 characters
  }
  return {};
}

void BM_ShowPage(benchmark::State& state) {
  QTemporaryDir dir;
  const std::string app_dir = AppDirOf(dir);
  chtets::WriteWholeFile(app_dir + "Kiv.def", "A line.\r\n");
  QuietWorld world;
  chtets::MainWindow window(app_dir, world.parts());
  window.StartUp();
  window.show();
  QCoreApplication::processEvents();
  chtets::MainForm& form = *window.state().MainForm;
  auto* text_box = window.findChild<chtets::TextBox*>();
  const std::string pages[] = {PageOf(static_cast<PageKind>(state.range(0))), "Another page.\r\n"};
  int shown = 0;
  for (auto _ : state) {
    // Pages alternate, so that every round lays out the page anew.
    form.ShowText(pages[shown++ % 2]);
    form.SetCaretPosition(0);
    text_box->repaint();
    QCoreApplication::processEvents();
  }
}
BENCHMARK(BM_ShowPage)
    ->ArgName("page")
    ->Arg(kOneLetter)
    ->Arg(kNulBytes)
    ->Arg(kProse)
    ->Unit(benchmark::kMillisecond);

constexpr int kTicksAMinute = 60 * 1000 / 50;

void BM_ReadingMinuteHighlight(benchmark::State& state) {
  QTemporaryDir dir;
  const std::string app_dir = AppDirOf(dir);
  chtets::WriteWholeFile(app_dir + "Kiv.def", "A line.\r\n");
  QuietWorld world;
  chtets::MainWindow window(app_dir, world.parts());
  window.StartUp();
  window.show();
  chtets::MainForm& form = *window.state().MainForm;
  const std::string page = PageOf(kProse);
  form.ShowText(page);
  QCoreApplication::processEvents();
  // About 15 characters a second: a word every seven or so ticks.
  constexpr double kCharactersPerTick = 15.0 / 20;
  // Where the mark is at each tick: every character at the estimated pace,
  // or (a voice that tells its words) the start of the word being said.
  const bool at_words = state.range(0) == 1;
  std::vector<int32_t> marks(kTicksAMinute);
  int32_t word_start = 0;
  for (int tick = 0; tick < kTicksAMinute; ++tick) {
    const auto pos = static_cast<int32_t>(tick * kCharactersPerTick);
    for (int32_t p = word_start + 1; p <= pos; ++p) {
      if (page[static_cast<size_t>(p) - 1] == ' ') word_start = p;
    }
    marks[static_cast<size_t>(tick)] = at_words ? word_start : pos;
  }
  for (auto _ : state) {
    for (int32_t mark : marks) {
      form.MoveReadingMark(mark);
      QCoreApplication::processEvents();
    }
  }
}
BENCHMARK(BM_ReadingMinuteHighlight)
    ->ArgName("at_words")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5);

// A timer's ticks taken through the event loop and nothing else done.
void BM_BareTimerMinute(benchmark::State& state) {
  QTimer timer;
  timer.setInterval(0);
  int ticks = 0;
  QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
  timer.start();
  for (auto _ : state) {
    for (int tick = 0; tick < kTicksAMinute; ++tick) {
      const int before = ticks;
      while (ticks == before) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
  }
}
BENCHMARK(BM_BareTimerMinute)->Unit(benchmark::kMillisecond)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  chtets::bench::RatioReporter reporter;
  reporter.Compare("BM_ReadingMinuteHighlight/at_words:0", "BM_BareTimerMinute");
  reporter.Compare("BM_ReadingMinuteHighlight/at_words:1", "BM_BareTimerMinute");
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
