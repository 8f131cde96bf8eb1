// The time from a media key to the voice: PlayPause called over a session bus
// of its own on the real reader (offscreen), to the first word the voice
// begins, read from its test engine's log.
//
//   media_key_figures [TIMES]
//
// Prints the median, the fastest and the slowest of TIMES starts (20 unless
// given), each from stopped.

#include <QDBusMessage>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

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

}  // namespace

int main(int argc, char** argv) {
  const int times = argc > 1 ? std::atoi(argv[1]) : 20;
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  MediaReader m;
  if (!m.Start(fs::path(CHTETS_TEST_DATA) / "ui" / "kashtanka_ch7.txt", 500, 200)) {
    std::fprintf(stderr, "the reader, the voice or the bus did not come up\n%s",
                 m.ReaderErrors().c_str());
    return 1;
  }
  std::vector<double> ms;
  for (int i = 0; i < times; ++i) {
    const size_t from = m.Log().size();
    const double called = Now();
    m.Call(QStringLiteral("PlayPause"));
    double word = -1;
    m.PumpUntil([&] { return (word = FirstWordSince(m.Log(), from)) >= 0; });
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
