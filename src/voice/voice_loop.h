#pragma once

#include <X11/Xlib.h>

#include "voice/hot_key.h"
#include "voice/narrator.h"
#include "voice/speech_log.h"
#include "voice/wake_pipe.h"
#include "voice/x_clipboard.h"

namespace chtets::voice {

// How long the clipboard's owner may take over each of its answers.
inline constexpr std::chrono::milliseconds kClipboardTimeout{2000};

// The speech program's one thread: X events (presses of the hot key), the
// engine's piece-done reports, the ends of pauses, and the termination
// signals, all waited for together in one poll().
class VoiceLoop {
 public:
  // Every argument must outlive the loop. signals receives the numbers of
  // termination signals, done the ids of pieces said to their end; log, when
  // not null, gets one line for every press.
  VoiceLoop(Display* display, const HotKey& key, Narrator& narrator, const WakePipe& signals,
            const WakePipe& done, SpeechLog* log);

  // Speaks the clipboard on every press until a termination signal comes or
  // the X display goes away, then ends the speech in progress.
  void Run();

 private:
  void HandleXEvents();
  // Reads the clipboard for a press at time when and speaks it.
  void OnPress(Time when);
  void WaitForWork();

  Display* display_;
  const HotKey& key_;
  Narrator& narrator_;
  const WakePipe& signals_;
  const WakePipe& done_;
  SpeechLog* log_;
  XClipboard clipboard_;
  bool stop_ = false;
};

}  // namespace chtets::voice
