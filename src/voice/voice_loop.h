#pragma once

#include <X11/Xlib.h>

#include <memory>

#include "voice/engine_reports.h"
#include "voice/hot_key.h"
#include "voice/link_server.h"
#include "voice/switchboard.h"
#include "base/wake_pipe.h"
#include "voice/x_clipboard.h"

namespace chtets::voice {

// How long the clipboard's owner may take over each of its answers.
inline constexpr std::chrono::milliseconds kClipboardTimeout{2000};

// The speech program's one thread: X events (presses of the hot key), the
// readers on the link, the engine's reports, the ends of pauses, and the
// termination signals, all waited for together in one poll().
class VoiceLoop {
 public:
  // Every argument must outlive the loop. display and key are null where
  // there is no X display: then only the link is served. signals receives
  // the numbers of termination signals, reports what the engine tells;
  // server may be null when the link could not be opened.
  VoiceLoop(Display* display, const HotKey* key, Switchboard& switchboard, LinkServer* server,
            const WakePipe& signals, EngineReports& reports);

  // Serves presses and readers until a termination signal comes or the X
  // display goes away, then ends the speech in progress.
  void Run();

 private:
  void HandleXEvents();
  // Reads the clipboard for a press at time when and speaks it.
  void OnPress(Time when);
  void WaitForWork();
  bool DisplayGone() const;

  Display* display_;
  const HotKey* key_;
  Switchboard& switchboard_;
  LinkServer* server_;
  const WakePipe& signals_;
  EngineReports& reports_;
  std::unique_ptr<XClipboard> clipboard_;  // with a display only
  bool stop_ = false;
};

}  // namespace chtets::voice
