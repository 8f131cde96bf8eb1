/*
 * Runs the voice on one thread: each turn handles the waiting X events, then sleeps in a single
 * poll on the signals, the engine's reports, the display and the links. Work found there goes to
 * the narrator, the switchboard or the link server. A signal, or the loss of the display, ends the
 * loop, and the speech is stopped on the way out. The display and the server may each be null, and
 * the loop then runs without them.
 */
#include "voice/voice_loop.h"

#include <poll.h>

#include <cstdio>
#include <vector>

#include "voice/x_display.h"

namespace chtets::voice {
namespace {

using Clock = std::chrono::steady_clock;

int PollTimeout(const Narrator& narrator) {
  const std::optional<Clock::time_point> end = narrator.PauseEnd();
  if (!end) return -1;
  // Rounded up, since a wait cut short would wake the loop before the pause is over and make it
  // spin. A pause already past gives 0, because a negative timeout, as returned for no pause,
  // waits without limit.
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(*end - Clock::now());
  return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

}  // namespace

VoiceLoop::VoiceLoop(Display* display, const HotKey* key, Switchboard& switchboard,
                     LinkServer* server, const WakePipe& signals, EngineReports& reports)
    : display_(display),
      key_(key),
      switchboard_(switchboard),
      server_(server),
      signals_(signals),
      reports_(reports),
      clipboard_(display != nullptr ? std::make_unique<XClipboard>(display) : nullptr) {}

bool VoiceLoop::DisplayGone() const { return display_ != nullptr && XDisplayGone(); }

void VoiceLoop::Run() {
  while (!stop_ && !DisplayGone()) {
    // Comes before the poll because Xlib may already have read events into its own queue, where
    // the display's socket no longer shows them.
    HandleXEvents();
    if (stop_ || DisplayGone()) break;
    WaitForWork();
  }
  switchboard_.Stop();
  if (DisplayGone()) std::fprintf(stderr, "chtets-voice: the X display has gone away\n");
}

void VoiceLoop::WaitForWork() {
  // The first two places are fixed and tested by index below. The display's entry may be absent,
  // so the links' start is remembered in first_link.
  std::vector<pollfd> fds = {{signals_.read_fd(), POLLIN, 0}, {reports_.read_fd(), POLLIN, 0}};
  if (display_ != nullptr) fds.push_back({ConnectionNumber(display_), POLLIN, 0});
  const size_t first_link = fds.size();
  if (server_ != nullptr) server_->AddPollFds(&fds);
  poll(fds.data(), fds.size(), PollTimeout(switchboard_.narrator()));
  if (fds[0].revents & POLLIN) {
    signals_.Drain();
    stop_ = true;
    return;
  }
  Narrator& narrator = switchboard_.narrator();
  if (fds[1].revents & POLLIN) {
    for (const EngineReport& report : reports_.Drain()) {
      if (report.kind == EngineReport::kWord) {
        narrator.OnWord(report.piece, report.offset, report.length);
      } else if (report.kind == EngineReport::kCut) {
        narrator.OnPieceCut(report.piece, Clock::now());
      } else {
        narrator.OnPieceDone(report.piece, Clock::now());
      }
    }
  }
  // Done on every turn, whatever ended the poll, so a wake for new voices needs only to end the
  // wait.
  switchboard_.DeliverVoices();
  narrator.OnTime(Clock::now());
  if (server_ != nullptr) server_->OnPoll(fds.data() + first_link, fds.size() - first_link);
}

void VoiceLoop::HandleXEvents() {
  if (display_ == nullptr) return;
  while (!stop_ && !XDisplayGone() && XPending(display_) > 0) {
    XEvent event;
    XNextEvent(display_, &event);
    if (!key_->IsPress(event)) continue;
    // Presses that came faster than they could be served ask for the same
    // thing: the clipboard as it is now, so only the last one is served.
    Time when = event.xkey.time;
    // This takes every queued key press without blocking. Other keys are dropped, and only the hot
    // key moves the time on, so the clipboard is asked for with the time of the last real press.
    while (XCheckTypedEvent(display_, KeyPress, &event)) {
      if (key_->IsPress(event)) when = event.xkey.time;
    }
    OnPress(when);
  }
}

void VoiceLoop::OnPress(Time when) {
  // The signals' fd goes along so that a signal ends the wait for a slow clipboard owner; the
  // outcome is then kAborted and the loop stops. After kGone nothing is set, as Run sees for
  // itself that the display is lost.
  XClipboard::Result read = clipboard_->Read(when, kClipboardTimeout, signals_.read_fd());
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
  // A press always ends the speech in progress, even when nothing new can be
  // said: the text it belonged to is no longer the one on the clipboard.
  switchboard_.SpeakPressed(read.text, Clock::now());
}

}  // namespace chtets::voice
