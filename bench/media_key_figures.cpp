// The time from a media key to the voice: PlayPause called over a session bus
// of its own on the real reader (offscreen), to the first word the voice
// begins: read from its test engine's log, or with --speechd the first index
// mark that a real speech-dispatcher of its own (into a PulseAudio null sink)
// reports as heard, read from the daemon's log.
//
//   media_key_figures [TIMES] [--speechd]
//
// Prints the median, the fastest and the slowest of TIMES starts (20 unless
// given), each from stopped.

#include <QDBusMessage>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "support/speechd_session.h"
#include "ui/media_reader.h"

namespace {

namespace fs = std::filesystem;
using chtets::testing::LogLine;
using chtets::testing::MediaReader;

// The time of the first word line from log line from on; < 0 when none.
double FirstWordSince(const std::vector<LogLine>& log, size_t from) {
  for (size_t i = from; i < log.size(); ++i) {
    if (log[i][0] == "word" && log[i].size() > 4) return std::stod(log[i][4]);
  }
  return -1;
}

double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double WallNow() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// The daemon's log, read on from where it was last read: the wall time of the
// first index mark it reported to a client as heard, at or after since; < 0
// while none.
class DaemonLog {
 public:
  explicit DaemonLog(fs::path path) : path_(std::move(path)) {}

  double MarkHeardSince(double since) {
    std::ifstream in(path_, std::ios::binary);
    in.seekg(read_);
    for (std::string line; std::getline(in, line);) {
      if (in.eof()) break;  // a line still being written
      read_ = in.tellg();
      // [Sat Dec 26 08:16:50 2026 : 143453] speechd:    speak_queue reporting index mark |w1|.
      if (line.find("speak_queue reporting index mark") == std::string::npos) continue;
      std::tm tm = {};
      const char* rest = strptime(line.c_str(), "[%a %b %d %H:%M:%S %Y : ", &tm);
      if (rest == nullptr) continue;
      tm.tm_isdst = -1;
      const double at = static_cast<double>(std::mktime(&tm)) + std::atof(rest) / 1e6;
      if (at >= since) return at;
    }
    return -1;
  }

 private:
  fs::path path_;
  std::streamoff read_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  int times = 20;
  bool speechd = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--speechd") == 0) {
      speechd = true;
    } else {
      times = std::atoi(argv[i]);
    }
  }
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  chtets::testing::SpeechdSession session;
  std::unique_ptr<DaemonLog> daemon_log;
  MediaReader m;
  if (speechd) {
    std::string why;
    if (!session.Start(&why)) {
      std::fprintf(stderr, "no speech-dispatcher session: %s\n", why.c_str());
      return 1;
    }
    const auto variables = session.Variables();
    m.UseDesktopVoice(variables);
    daemon_log = std::make_unique<DaemonLog>(
        fs::path(variables.at("XDG_RUNTIME_DIR")).parent_path() / "speech-dispatcher.log");
  }
  if (!m.Start(fs::path(CHTETS_TEST_DATA) / "ui" / "kashtanka_ch7.txt", 500, 200)) {
    std::fprintf(stderr, "the reader, the voice or the bus did not come up\n%s",
                 m.ReaderErrors().c_str());
    return 1;
  }
  std::vector<double> ms;
  for (int i = 0; i < times; ++i) {
    const size_t from = speechd ? 0 : m.Log().size();
    const double called = Now();
    const double called_wall = WallNow();
    m.Call(QStringLiteral("PlayPause"));
    double word = -1;
    if (speechd) {
      // Asked again once ready: the log is read on, so keep the first answer.
      m.PumpUntil(
          [&] { return word >= 0 || (word = daemon_log->MarkHeardSince(called_wall)) >= 0; });
      if (word >= 0) word = called + (word - called_wall);
    } else {
      m.PumpUntil([&] { return (word = FirstWordSince(m.Log(), from)) >= 0; });
    }
    if (word < 0) {
      std::fprintf(stderr, "start %d: no word\n", i + 1);
      return 1;
    }
    ms.push_back(1000 * (word - called));
    m.Call(QStringLiteral("PlayPause"));
    m.PumpUntil([&] {
      return m.Get(QStringLiteral("PlaybackStatus")).toString() == QStringLiteral("Paused");
    });
  }
  std::sort(ms.begin(), ms.end());
  const double median =
      ms.size() % 2 ? ms[ms.size() / 2] : (ms[ms.size() / 2 - 1] + ms[ms.size() / 2]) / 2;
  std::printf(
      "PlayPause to the first word, %d starts: median %.1f ms, fastest %.1f ms, slowest %.1f ms\n",
      times, median, ms.front(), ms.back());
  return 0;
}
