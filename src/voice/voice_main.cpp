// chtets-voice: the speech program of the reader on Linux. On every press of
// Scroll Lock it says the text on the clipboard, from its start, ending any
// speech in progress; a reader linked to it over its socket sends its texts
// there instead and hears back where the voice is. Without an X display only
// the link is served.
//
//   chtets-voice [-o] [--log FILE] [--rate WPM] | --help | --version
//
// "-o" is what the reader starts it with and changes nothing. "--log FILE"
// is for tests: the espeak-ng voice without sound, every piece written to
// FILE with its start and its length instead. "--rate WPM" is the normal rate
// of the espeak-ng voice, in words a minute, used while a reader is linked.

#include <signal.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "chtets_version.h"
#include "base/voice_link.h"
#include "voice/desktop_voice.h"
#include "voice/engine_reports.h"
#include "voice/espeak_engine.h"
#include "voice/hot_key.h"
#include "voice/instance_lock.h"
#include "voice/link_server.h"
#include "voice/speech_log.h"
#include "voice/switchboard.h"
#include "voice/voice_loop.h"
#include "voice/voice_settings.h"
#include "base/wake_pipe.h"
#include "voice/x_display.h"

namespace chtets::voice {
namespace {

constexpr const char* kUsage =
    "usage: chtets-voice [-o] [--log FILE] [--rate WPM] | --help | --version";
// The lines after the usage; the rate's bounds go in the two numbers.
constexpr const char* kHelp =
    "Says the clipboard's text aloud, from its start, at every press of Scroll Lock,\n"
    "ending what it was saying: the speech program of the reader chtets. A reader\n"
    "linked to it over its socket sends its texts there instead. One runs per X\n"
    "display and user; it speaks through speech-dispatcher, or espeak-ng.\n"
    "  -o          what the reader starts it with; changes nothing\n"
    "  --log FILE  for tests: espeak-ng without sound, every piece written to FILE\n"
    "              with its start and its length instead\n"
    "  --rate WPM  the normal rate of the espeak-ng voice while a reader is linked,\n"
    "              in words a minute (%d to %d)\n"
    "  --help      this text\n"
    "  --version   the version\n";

struct Options {
  std::string log_path;  // empty: the desktop's voice
  std::optional<int> rate;
  bool answered = false;  // --help or --version was answered: nothing more to do
};

// A whole number of words a minute the voice can speak at.
std::optional<int> RateOf(const char* text) {
  char* end = nullptr;
  const long rate = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || rate < kEspeakSlowestWordsPerMinute ||
      rate > kEspeakFastestWordsPerMinute) {
    return std::nullopt;
  }
  return static_cast<int>(rate);
}

bool ParseOptions(int argc, char** argv, Options* options) {
  for (int i = 1; i < argc; ++i) {
    const bool has_value = i + 1 < argc && argv[i + 1][0] != '\0';
    if (std::strcmp(argv[i], "-o") == 0) continue;
    if (std::strcmp(argv[i], "--help") == 0) {
      std::printf("%s\n", kUsage);
      std::printf(kHelp, kEspeakSlowestWordsPerMinute, kEspeakFastestWordsPerMinute);
      options->answered = true;
      return true;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("chtets-voice %s\n", chtets::kVersion);
      options->answered = true;
      return true;
    }
    if (std::strcmp(argv[i], "--log") == 0 && has_value) {
      options->log_path = argv[++i];
      continue;
    }
    if (std::strcmp(argv[i], "--rate") == 0 && has_value && (options->rate = RateOf(argv[i + 1]))) {
      ++i;
      continue;
    }
    std::fprintf(stderr, "chtets-voice: unknown argument \"%s\"; %s (WPM %d to %d)\n", argv[i],
                 kUsage, kEspeakSlowestWordsPerMinute, kEspeakFastestWordsPerMinute);
    return false;
  }
  return true;
}

int Fail(const std::string& why) {
  std::fprintf(stderr, "chtets-voice: %s\n", why.c_str());
  return EXIT_FAILURE;
}

std::unique_ptr<SpeechEngine> OpenEngine(const Options& options, SpeechLog& log,
                                         EngineReports& reports, std::string* error) {
  if (options.log_path.empty()) {
    auto voice = std::make_unique<DesktopVoice>(reports.DoneCallback(), reports.WordCallback(),
                                                reports.CutCallback());
    voice->Connect();
    return voice;
  }
  if (!log.Open(options.log_path, error)) return nullptr;
  return EspeakEngine::Open(/*sound=*/false, &log, reports.DoneCallback(), reports.WordCallback(),
                            error);
}

// One copy of the voice per X display, or without one per socket.
bool TakeLock(InstanceLock& lock, Display* display, const std::string& socket_path) {
  const std::string path =
      display != nullptr
          ? LockPathFor(DisplayString(display), std::getenv("XDG_RUNTIME_DIR"), getuid())
          : socket_path + ".lock";
  std::string error;
  switch (lock.Acquire(path, &error)) {
    case InstanceLock::Result::kHeld:
      return true;
    case InstanceLock::Result::kTaken:
      if (display != nullptr) {
        std::fprintf(stderr, "chtets-voice: already running on display %s\n",
                     DisplayString(display));
      } else {
        std::fprintf(stderr, "chtets-voice: already running at %s\n", socket_path.c_str());
      }
      return false;
    case InstanceLock::Result::kUnavailable:
      std::fprintf(stderr, "chtets-voice: %s; going on without it\n", error.c_str());
      return true;
  }
  return true;
}

// Everything after the display is open, if there is one; the caller closes it.
int Run(Display* display, const Options& options, const WakePipe& signals) {
  std::string error;
  const std::string socket_path =
      link::SocketPath(std::getenv("CHTETS_VOICE_SOCKET"), std::getenv("XDG_RUNTIME_DIR"), getuid(),
                       std::getenv("DISPLAY"));
  InstanceLock lock;
  if (!TakeLock(lock, display, socket_path)) return EXIT_SUCCESS;
  HotKey key;
  if (display != nullptr && !key.Grab(display, &error)) return Fail(error);

  EngineReports reports;
  if (!reports.Open()) return Fail("cannot make a pipe");
  if (options.rate) SetEspeakNormalWordsPerMinute(*options.rate);
  SpeechLog log;
  std::unique_ptr<SpeechEngine> engine = OpenEngine(options, log, reports, &error);
  if (engine == nullptr) return Fail(error);
  Switchboard switchboard(*engine, options.log_path.empty() ? nullptr : &log,
                          VoiceSettingsPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")),
                          [&reports] { reports.Wake(); });
  LinkServer server(switchboard, options.log_path.empty() ? nullptr : &log);
  const bool linked = server.Listen(socket_path, &error);
  if (!linked) {
    if (display == nullptr) return Fail(error);
    std::fprintf(stderr, "chtets-voice: %s; going on without the link to the reader\n",
                 error.c_str());
  }
  switchboard.set_server(linked ? &server : nullptr);
  VoiceLoop loop(display, display != nullptr ? &key : nullptr, switchboard,
                 linked ? &server : nullptr, signals, reports);
  log.Ready();
  loop.Run();
  return EXIT_SUCCESS;
}

}  // namespace
}  // namespace chtets::voice

int main(int argc, char** argv) {
  using namespace chtets::voice;
  using chtets::SignalRoute;
  using chtets::WakePipe;
  Options options;
  if (!ParseOptions(argc, argv, &options)) return 2;
  if (options.answered) return EXIT_SUCCESS;
  WakePipe signals;
  if (!signals.Open()) return Fail("cannot make a pipe");
  const SignalRoute route(signals, {SIGTERM, SIGINT});
  // A write to a reader that has gone fails rather than end the voice.
  ::signal(SIGPIPE, SIG_IGN);
  std::string error;
  Display* display = OpenXDisplay(&error);
  if (display == nullptr) {
    std::fprintf(stderr, "chtets-voice: %s; serving the reader's link only, without the hot key\n",
                 error.c_str());
  }
  const int status = Run(display, options, signals);
  if (display != nullptr) XCloseDisplay(display);  // after a lost connection this only frees memory
  return status;
}
