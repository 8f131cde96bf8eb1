// The time chtets-voice takes to list a real speech-dispatcher's voices (a
// daemon of its own, into a PulseAudio null sink): from a reader's "voices"
// over the link to "voices-end", the first ask of a voice that has just
// spoken its first text, as when the listener first presses V.
//
//   voice_list_figures [TIMES] [VOICE]
//
// TIMES voices are started one after another (5 unless given); VOICE is the
// chtets-voice to run (this build's unless given, e.g. a sanitizer build's).
// Prints the median, the fastest and the slowest, and how many voices came.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "base/voice_link.h"
#include "link_reader.h"
#include "support/child_process.h"
#include "support/speechd_session.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

}  // namespace

int main(int argc, char** argv) {
  const int times = argc > 1 ? std::atoi(argv[1]) : 5;
  const std::string program = argc > 2 ? argv[2] : std::string(CHTETS_BIN_DIR) + "/chtets-voice";
  chtets::testing::SpeechdSession session;
  std::string why;
  if (!session.Start(&why)) {
    std::fprintf(stderr, "no speech-dispatcher session: %s\n", why.c_str());
    return 1;
  }
  chtets::testing::TempDir dir("voice-list-figures");
  std::map<std::string, std::string> env = session.Variables();
  env["XDG_CONFIG_HOME"] = (dir / "config").string();
  env["ASAN_OPTIONS"] = "detect_leaks=0";
  const std::string socket =
      chtets::link::SocketPath(nullptr, env.at("XDG_RUNTIME_DIR").c_str(), getuid(), nullptr);
  std::vector<double> ms;
  size_t voices = 0;
  for (int i = 0; i < times; ++i) {
    chtets::testing::Child voice;
    chtets::voice::LinkReader reader;
    if (!voice.Spawn({program, "-o"},
                     chtets::testing::EnvironmentWith(env, {"DISPLAY", "CHTETS_VOICE_SOCKET"}),
                     (dir / "voice.err").string()) ||
        !reader.Connect(socket) || !reader.Hello() || !reader.Speak(1, "Раз.") ||
        reader.Until("end\t1").empty()) {
      std::fprintf(stderr, "run %d: the voice did not speak\n", i + 1);
      return 1;
    }
    const Clock::time_point asked = Clock::now();
    reader.Send("voices\n");
    const std::vector<std::string> lines = reader.Until("voices-end");
    const Clock::time_point ended = Clock::now();
    if (lines.empty()) {
      std::fprintf(stderr, "run %d: no voices-end\n", i + 1);
      return 1;
    }
    ms.push_back(std::chrono::duration<double, std::milli>(ended - asked).count());
    voices =
        static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
          return l.rfind("voice\t", 0) == 0;
        }));
    voice.Terminate();
    voice.WaitForExit();
  }
  std::sort(ms.begin(), ms.end());
  const double median =
      ms.size() % 2 ? ms[ms.size() / 2] : (ms[ms.size() / 2 - 1] + ms[ms.size() / 2]) / 2;
  std::printf(
      "voices to voices-end, %d voices: median %.0f ms, fastest %.0f ms, slowest %.0f ms; %zu "
      "voices\n",
      times, median, ms.front(), ms.back(), voices);
  return 0;
}
