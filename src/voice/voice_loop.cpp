#include "voice/voice_loop.h"

#include <poll.h>

#include <cstdio>

#include "voice/x_display.h"

namespace chtets::voice {
namespace {

using Clock = std::chrono::steady_clock;

int PollTimeout(const Narrator& narrator) {
  const std::optional<Clock::time_point> end = narrator.PauseEnd();
  if (!end) return -1;
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(*end - Clock::now());
  return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

}  // namespace

VoiceLoop::VoiceLoop(Display* display, const HotKey& key, Narrator& narrator,
                     const WakePipe& signals, const WakePipe& done, SpeechLog* log)
    : display_(display),
      key_(key),
      narrator_(narrator),
      signals_(signals),
      done_(done),
      log_(log),
      clipboard_(display) {}

void VoiceLoop::Run() {
  while (!stop_ && !XDisplayGone()) {
    HandleXEvents();
    if (stop_ || XDisplayGone()) break;
    WaitForWork();
  }
  narrator_.Stop();
  if (XDisplayGone()) std::fprintf(stderr, "chtets-voice: the X display has gone away\n");
}

void VoiceLoop::WaitForWork() {
  pollfd fds[3] = {{ConnectionNumber(display_), POLLIN, 0},
                   {signals_.read_fd(), POLLIN, 0},
                   {done_.read_fd(), POLLIN, 0}};
  poll(fds, 3, PollTimeout(narrator_));
  if (fds[1].revents & POLLIN) {
    signals_.Drain();
    stop_ = true;
    return;
  }
  if (fds[2].revents & POLLIN) {
    for (int id : done_.Drain()) narrator_.OnPieceDone(id, Clock::now());
  }
  narrator_.OnTime(Clock::now());
}

void VoiceLoop::HandleXEvents() {
  while (!stop_ && !XDisplayGone() && XPending(display_) > 0) {
    XEvent event;
    XNextEvent(display_, &event);
    if (!key_.IsPress(event)) continue;
    // Presses that came faster than they could be served ask for the same
    // thing: the clipboard as it is now, so only the last one is served.
    Time when = event.xkey.time;
    while (XCheckTypedEvent(display_, KeyPress, &event)) {
      if (key_.IsPress(event)) when = event.xkey.time;
    }
    OnPress(when);
  }
}

void VoiceLoop::OnPress(Time when) {
  XClipboard::Result read = clipboard_.Read(when, kClipboardTimeout, signals_.read_fd());
  switch (read.outcome) {
    case XClipboard::Outcome::kAborted:
      stop_ = true;
      return;
    case XClipboard::Outcome::kGone:
      return;
    case XClipboard::Outcome::kNoAnswer:
      std::fprintf(stderr, "chtets-voice: the clipboard's owner did not answer\n");
      break;
    case XClipboard::Outcome::kNoText:
      std::fprintf(stderr, "chtets-voice: the clipboard holds no text\n");
      break;
    case XClipboard::Outcome::kText:
      if (read.cut) {
        std::fprintf(stderr,
                     "chtets-voice: the clipboard holds more than %zu MiB of text; "
                     "only its start is read\n",
                     kMaxClipboardBytes >> 20);
      }
      break;
  }
  if (log_ != nullptr) log_->TextRead(read.text.size());
  // A press always ends the speech in progress, even when nothing new can be
  // said: the text it belonged to is no longer the one on the clipboard.
  narrator_.Start(read.text, Clock::now());
}

}  // namespace chtets::voice
