// chtets-voice: the speech program of the reader on Linux. On every press of
// Scroll Lock it says the text on the clipboard, from its start, ending any
// speech in progress.
//
//   chtets-voice [-o] [--log FILE]
//
// "-o" is what the reader starts it with and changes nothing. "--log FILE"
// is for tests: the espeak-ng voice without sound, every piece written to
// FILE with its start and its length instead.

#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "voice/desktop_voice.h"
#include "voice/espeak_engine.h"
#include "voice/hot_key.h"
#include "voice/instance_lock.h"
#include "voice/narrator.h"
#include "voice/speech_log.h"
#include "voice/voice_loop.h"
#include "voice/wake_pipe.h"
#include "voice/x_display.h"

namespace chtets::voice {
namespace {

struct Options {
  std::string log_path;  // empty: the desktop's voice
};

bool ParseOptions(int argc, char** argv, Options* options) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-o") == 0) continue;
    if (std::strcmp(argv[i], "--log") == 0 && i + 1 < argc && argv[i + 1][0] != '\0') {
      options->log_path = argv[++i];
      continue;
    }
    std::fprintf(stderr,
                 "chtets-voice: unknown argument \"%s\"; usage: chtets-voice [-o] [--log FILE]\n",
                 argv[i]);
    return false;
  }
  return true;
}

int Fail(const std::string& why) {
  std::fprintf(stderr, "chtets-voice: %s\n", why.c_str());
  return EXIT_FAILURE;
}

std::unique_ptr<SpeechEngine> OpenEngine(const Options& options, SpeechLog& log, PieceDone done,
                                         std::string* error) {
  if (options.log_path.empty()) {
    auto voice = std::make_unique<DesktopVoice>(std::move(done));
    voice->Connect();
    return voice;
  }
  if (!log.Open(options.log_path, error)) return nullptr;
  return EspeakEngine::Open(/*sound=*/false, &log, std::move(done), error);
}

// Everything after the display is open; the caller closes it.
int RunOn(Display* display, const Options& options, const WakePipe& signals) {
  std::string error;
  InstanceLock lock;
  const std::string lock_path =
      LockPathFor(DisplayString(display), std::getenv("XDG_RUNTIME_DIR"), getuid());
  switch (lock.Acquire(lock_path, &error)) {
    case InstanceLock::Result::kHeld:
      break;
    case InstanceLock::Result::kTaken:
      std::fprintf(stderr, "chtets-voice: already running on display %s\n", DisplayString(display));
      return EXIT_SUCCESS;
    case InstanceLock::Result::kUnavailable:
      std::fprintf(stderr, "chtets-voice: %s; going on without it\n", error.c_str());
      break;
  }
  HotKey key;
  if (!key.Grab(display, &error)) return Fail(error);

  WakePipe done;
  if (!done.Open()) return Fail("cannot make a pipe");
  SpeechLog log;
  std::unique_ptr<SpeechEngine> engine = OpenEngine(
      options, log, [&done](int id) { done.Post(id); }, &error);
  if (engine == nullptr) return Fail(error);
  Narrator narrator(*engine);
  VoiceLoop loop(display, key, narrator, signals, done, options.log_path.empty() ? nullptr : &log);
  log.Ready();
  loop.Run();
  return EXIT_SUCCESS;
}

}  // namespace
}  // namespace chtets::voice

int main(int argc, char** argv) {
  using namespace chtets::voice;
  Options options;
  if (!ParseOptions(argc, argv, &options)) return 2;
  WakePipe signals;
  if (!signals.Open()) return Fail("cannot make a pipe");
  const SignalRoute route(signals);
  std::string error;
  Display* display = OpenXDisplay(&error);
  if (display == nullptr) return Fail(error);
  const int status = RunOn(display, options, signals);
  XCloseDisplay(display);  // after a lost connection this only frees memory
  return status;
}
