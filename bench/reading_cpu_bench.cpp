// The processor time reading costs, end to end: the real reader (build/bin)
// under an Xvfb of its own reads a story through the link to chtets-voice
// (its test engine: espeak-ng without sound, every word reported), or with
// link:0 through the clipboard and Scroll Lock as with any speech program,
// the mark then moved by the reader's estimate; and over
// a window of SECONDS the reader's CPU time is taken beside that of a bare Qt
// program (bare_timer_program: a shown window and a 50 ms timer) running on
// the same display through the same seconds. The window opens a few seconds
// after the voice began, so start-up and the first layout stay out.
//
// CPU time is the sum of the run time of every thread of the process, in
// nanoseconds (/proc/PID/task/*/schedstat), checked against the process's
// own user + system time (/proc/PID/stat, in clock ticks). The time column
// is the reader's CPU time; the counters give both figures, their ratio,
// how often each process woke (its threads' voluntary context switches),
// the reader's resident memory at the end and the words the voice said in
// the window.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "core/reader_state.h"
#include "storage/settings_file.h"
#include "support/child_process.h"
#include "support/speech_stand_in.h"
#include "support/temp_dir.h"
#include "support/voice_log.h"
#include "support/x_server.h"

// X11 last: its macros break the headers above.
#include <X11/keysym.h>

namespace {

namespace fs = std::filesystem;
using namespace chtets;
using namespace chtets::testing;

// Seconds the reader has read before the window opens.
constexpr auto kSettle = std::chrono::seconds(3);

// Run time of every thread of pid so far, in seconds; negative when pid is gone.
double ThreadSeconds(pid_t pid) {
  const fs::path tasks = "/proc/" + std::to_string(pid) + "/task";
  std::error_code ec;
  double ns = 0;
  bool any = false;
  for (auto it = fs::directory_iterator(tasks, ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    std::ifstream stat(it->path() / "schedstat");
    double on_cpu = 0;
    if (stat >> on_cpu) {
      ns += on_cpu;
      any = true;
    }
  }
  return any ? ns / 1e9 : -1;
}

// User + system time of pid so far, in seconds, as its stat line counts it.
double StatSeconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return -1;
  // The name in parentheses may hold spaces; the fields after it are fixed.
  const size_t close = line.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(line.substr(close + 2));
  std::string field;
  double utime = 0;
  double stime = 0;
  for (int n = 3; n <= 15 && fields >> field; ++n) {
    if (n == 14) utime = std::stod(field);
    if (n == 15) stime = std::stod(field);
  }
  return (utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// Times the threads of pid have gone to sleep so far (voluntary context
// switches): how often the process woke.
double Sleeps(pid_t pid) {
  const fs::path tasks = "/proc/" + std::to_string(pid) + "/task";
  std::error_code ec;
  double sleeps = 0;
  for (auto it = fs::directory_iterator(tasks, ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    std::ifstream status(it->path() / "status");
    for (std::string line; std::getline(status, line);) {
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0) sleeps += std::stod(line.substr(24));
    }
  }
  return sleeps;
}

// The resident memory of pid now, in kB; negative when it cannot be read.
double ResidentKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6));
  }
  return -1;
}

struct Sample {
  double threads;
  double stat;
  double sleeps;
};

Sample SampleOf(pid_t pid) { return {ThreadSeconds(pid), StatSeconds(pid), Sleeps(pid)}; }

// The reader's program folder: the program, its guide and pronunciation
// table, a story to read and the default settings with the story open. The
// program comes from CHTETS_BENCH_READER_DIR when set (another build of the
// reader, to compare two in turn), else from this build.
bool WriteFolder(const fs::path& folder) {
  std::error_code ec;
  const char* other = std::getenv("CHTETS_BENCH_READER_DIR");
  const fs::path from = other != nullptr && *other != '\0' ? fs::path(other) : CHTETS_BIN_DIR;
  for (const char* file : {"chtets", "Kiv.def", "Zamena.txt"}) {
    fs::copy_file(from / file, folder / file, ec);
    if (ec) return false;
  }
  fs::copy_file(fs::path(CHTETS_TEST_DATA) / "ui" / "kashtanka_ch7.txt", folder / "book.txt", ec);
  if (ec) return false;
  ReaderState st;
  st.AppDir = folder.string() + "/";
  st.TextPath = st.AppDir + "book.txt";
  DefaultTimings(st);
  st.FontSize = kDefaultFontSize;
  return SaveSettings(st).ok();
}

void BM_ReadingCpu(benchmark::State& state) {
  const auto window = std::chrono::seconds(state.range(0));
  const bool linked = state.range(1) == 1;
  TempDir folder("reading-cpu");
  TempDir runtime("reading-cpu-runtime");
  fs::permissions(runtime.path(), fs::perms::owner_all);
  if (!XServer::Installed() || !WriteFolder(folder.path())) {
    state.SkipWithError("no Xvfb, or the program folder could not be written");
    return;
  }
  XServer server;
  SpeechStandIn keys;
  if (!server.Start() || !keys.Open(server.display(), /*grab=*/false)) {
    state.SkipWithError("the X server did not start");
    return;
  }
  const std::vector<std::string> env = EnvironmentWith({{"DISPLAY", server.display()},
                                                        {"QT_QPA_PLATFORM", "xcb"},
                                                        {"XDG_RUNTIME_DIR", runtime.path().string()},
                                                        {"HOME", folder.path().string()}},
                                                       {"DBUS_SESSION_BUS_ADDRESS"});
  const fs::path log = runtime / "voice.log";
  // Over the link the voice reports every word; through the clipboard it
  // takes each page as a text.
  auto said = [&] { return CountOf(ReadVoiceLog(log), linked ? "word" : "text"); };
  Child voice;
  Child reader;
  Child bare;
  if (!voice.Spawn({(fs::path(CHTETS_BIN_DIR) / "chtets-voice").string(), "-o", "--log",
                    log.string()},
                   env, (runtime / "voice.err").string()) ||
      !keys.PumpUntil([&] { return CountOf(ReadVoiceLog(log), "ready") > 0; })) {
    state.SkipWithError("the voice did not start");
    return;
  }
  std::vector<std::string> reader_env = env;
  // A link the reader cannot reach: it speaks through the clipboard and
  // Scroll Lock, and the mark follows its estimate of the voice.
  if (!linked) reader_env.push_back("CHTETS_VOICE_SOCKET=" + (runtime / "elsewhere.sock").string());
  if (!reader.Spawn({(folder / "chtets").string()}, reader_env,
                    (runtime / "reader.err").string()) ||
      !bare.Spawn({CHTETS_BARE_TIMER_PROGRAM}, env, (runtime / "bare.err").string())) {
    state.SkipWithError("the reader or the bare program could not be started");
    return;
  }
  const auto shown = keys.FindWindow("chtets");
  if (shown == 0 || (linked && !keys.PumpUntil([&] {
                       return ReadFile(log).find("\tup") != std::string::npos;
                     }))) {
    state.SkipWithError("the reader did not show or did not link");
    return;
  }
  keys.Focus(shown);
  keys.Press(XK_Return);
  if (!keys.PumpUntil([&] { return said() > 0; })) {
    state.SkipWithError("the voice said nothing");
    return;
  }
  std::this_thread::sleep_for(kSettle);

  double reader_cpu = 0;
  double bare_cpu = 0;
  double reader_stat = 0;
  double bare_stat = 0;
  double reader_sleeps = 0;
  double bare_sleeps = 0;
  size_t words = 0;
  for (auto _ : state) {
    const size_t words_before = said();
    const Sample reader_before = SampleOf(reader.pid());
    const Sample bare_before = SampleOf(bare.pid());
    std::this_thread::sleep_for(window);
    const Sample reader_after = SampleOf(reader.pid());
    const Sample bare_after = SampleOf(bare.pid());
    words = said() - words_before;
    reader_cpu = reader_after.threads - reader_before.threads;
    bare_cpu = bare_after.threads - bare_before.threads;
    reader_stat = reader_after.stat - reader_before.stat;
    bare_stat = bare_after.stat - bare_before.stat;
    reader_sleeps = reader_after.sleeps - reader_before.sleeps;
    bare_sleeps = bare_after.sleeps - bare_before.sleeps;
    state.SetIterationTime(reader_cpu);
  }
  if (reader_cpu <= 0 || bare_cpu <= 0 || (linked && words == 0)) {
    state.SkipWithError("a process ended, or the voice stopped reading, within the window");
    return;
  }
  state.counters["reader_cpu_ms"] = 1000 * reader_cpu;
  state.counters["bare_cpu_ms"] = 1000 * bare_cpu;
  state.counters["ratio"] = reader_cpu / bare_cpu;
  state.counters["reader_stat_ms"] = 1000 * reader_stat;
  state.counters["bare_stat_ms"] = 1000 * bare_stat;
  state.counters["reader_rss_kb"] = ResidentKb(reader.pid());
  state.counters["reader_wakeups"] = reader_sleeps;
  state.counters["bare_wakeups"] = bare_sleeps;
  // The words (through the clipboard: pages) the voice took in the window,
  // to show that reading went on throughout.
  state.counters[linked ? "words" : "pages"] = static_cast<double>(words);
  keys.RequestClose(shown);
  reader.WaitForExit();
}
BENCHMARK(BM_ReadingCpu)
    ->ArgNames({"seconds", "link"})
    ->Args({60, 1})
    ->Args({15, 1})
    ->Args({60, 0})
    ->Args({15, 0})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
