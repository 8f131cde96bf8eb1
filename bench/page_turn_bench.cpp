// The next page after the voice's end report, with the voice's pace measured
// (so the time left counts what remains of the book), on a 6 MB and a 100 MB
// book: the time from the report to the page's speak message leaving, beside
// a Unix-socket round trip that carries a page-sized reply.

#include <benchmark/benchmark.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "book.h"
#include "core/memory_form.h"
#include "core/text_loader.h"
#include "base/voice_link_client.h"
#include "quiet_platform.h"
#include "ratio_reporter.h"
#include "reading/reader.h"
#include "reading/reading_clock.h"
#include "speech/speech_link.h"
#include "storage/settings_file.h"

namespace chtets::bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kBookLines = 99998;
constexpr int kRepetitions = 5;

// The link, always up, noting when the first text to speak left.
struct TimedLink : VoiceLinkClient {
  Clock::time_point spoken_at;
  bool spoken = false;
  void Connect() override {}
  bool Up() const override { return true; }
  bool Send(const link::Message& m) override {
    if (m.kind == link::Kind::kSpeak && !spoken) {
      spoken_at = Clock::now();
      spoken = true;
    }
    return true;
  }
};

// The 6 MB book, or one of the same lines sixteen to a line (100 MB).
const std::string& BookPath(bool large) {
  static const std::string small = WriteBook("chtets-bench-turn-6mb.txt", MakeCp1251Book(kBookLines));
  static const std::string big = [] {
    std::string text = MakeCp1251Book(kBookLines * 16);
    size_t line = 0;
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) {
      if (++line % 16 != 0) text.replace(at, 2, "  ");
    }
    return WriteBook("chtets-bench-turn-100mb.txt", text);
  }();
  return large ? big : small;
}

struct Turning {
  ReaderState st;
  MemoryForm form;
  NullClipboard clipboard;
  NullKeys keys;
  TimedLink link;
  SpeechLink speech{clipboard, keys, &link};
  SetClock clock;
  Reader r{st, clipboard};

  explicit Turning(const std::string& path) {
    st.MainForm = &form;
    st.Speech = &speech;
    st.Clock = &clock;
    DefaultTimings(st);
    st.TextPath = path;
    st.TextEncoding = kEncodingDetect;
    LoadText(st, path);
    st.MeasuredPace = 1.1f;
    clock.now = 36000;
  }
};

void TurnPages(benchmark::State& state, bool large) {
  Turning t(BookPath(large));
  t.st.CurLine = 1;
  double worst = 0;
  for (auto _ : state) {
    if (t.st.CurLine > t.st.LineCount - 1000) t.st.CurLine = 1;
    t.st.Stopped = kFalse;
    t.form.SetTimerEnabled(Timer::Timer1, true);
    t.link.spoken = false;
    t.clock.now += 1;
    const Clock::time_point report = Clock::now();
    VoiceFinished(t.r);
    if (!t.link.spoken) {
      state.SkipWithError("no page was sent");
      break;
    }
    const double seconds = std::chrono::duration<double>(t.link.spoken_at - report).count();
    worst = std::max(worst, seconds);
    state.SetIterationTime(seconds);
  }
  state.counters["lines"] = t.st.LineCount;
  state.counters["worst_ms"] = worst * 1000;
}

void BM_PageTurn6MB(benchmark::State& state) { TurnPages(state, false); }
BENCHMARK(BM_PageTurn6MB)->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);

void BM_PageTurn100MB(benchmark::State& state) { TurnPages(state, true); }
BENCHMARK(BM_PageTurn100MB)->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);

// Baseline: a short message over a Unix socket and a 7 KB reply back.
void BM_SocketRoundTrip7KB(benchmark::State& state) {
  int fds[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) {
    state.SkipWithError("no socket pair");
    return;
  }
  const std::string ask(64, 'a');
  const std::string reply(7 * 1024, 'b');
  std::string buf(reply.size(), '\0');
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    bool ok = ::write(fds[0], ask.data(), ask.size()) == static_cast<ssize_t>(ask.size());
    ok = ok && ::read(fds[1], buf.data(), ask.size()) == static_cast<ssize_t>(ask.size());
    ok = ok && ::write(fds[1], reply.data(), reply.size()) == static_cast<ssize_t>(reply.size());
    size_t got = 0;
    while (ok && got < reply.size()) {
      const ssize_t n = ::read(fds[0], buf.data() + got, reply.size() - got);
      ok = n > 0;
      got += ok ? static_cast<size_t>(n) : 0;
    }
    if (!ok) {
      state.SkipWithError("the socket failed");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
  ::close(fds[0]);
  ::close(fds[1]);
}
BENCHMARK(BM_SocketRoundTrip7KB)->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);

}  // namespace
}  // namespace chtets::bench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  chtets::bench::RatioReporter reporter;
  reporter.Compare("BM_PageTurn6MB", "BM_SocketRoundTrip7KB");
  reporter.Compare("BM_PageTurn100MB", "BM_SocketRoundTrip7KB");
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
