/*
 * Fetches the clipboard's text from the program that owns it, through a property on a hidden
 * window. Read clears the leftovers of an earlier request, sends a new one and takes the answer;
 * an answer of type INCR passes to ReadIncrementally, which gathers parts until an empty one
 * comes. Both wait in WaitFor, which leaves unrelated events in the queue. TakeProperty deletes
 * what it reads, and in an INCR transfer that deletion is what asks the owner for more.
 */
#include "voice/x_clipboard.h"

#include <X11/Xatom.h>
#include <poll.h>

#include "voice/utf8_text.h"
#include "voice/x_display.h"

namespace chtets::voice {
namespace {

struct Wanted {
  Window window;
  int type;  // SelectionNotify, PropertyNotify, or 0 for either
  Atom property;
};

// Xlib calls this while it searches its queue, so it must not call Xlib itself.
Bool IsWanted(Display* /*display*/, XEvent* event, XPointer arg) {
  const auto* wanted = reinterpret_cast<const Wanted*>(arg);
  if (event->type == SelectionNotify && (wanted->type == 0 || wanted->type == SelectionNotify)) {
    return event->xselection.requestor == wanted->window;
  }
  if (event->type == PropertyNotify && (wanted->type == 0 || wanted->type == PropertyNotify)) {
    // Deleting the property raises a PropertyNotify too; only PropertyNewValue announces data.
    // Type 0 takes both states, as it serves to clear the queue.
    return event->xproperty.window == wanted->window && event->xproperty.atom == wanted->property &&
           (wanted->type == 0 || event->xproperty.state == PropertyNewValue);
  }
  return False;
}

}  // namespace

XClipboard::XClipboard(Display* display) : display_(display) {
  window_ = XCreateSimpleWindow(display, DefaultRootWindow(display), -10, -10, 1, 1, 0, 0, 0);
  // Without this mask no PropertyNotify would come, and every INCR transfer would time out.
  XSelectInput(display, window_, PropertyChangeMask);
  clipboard_ = XInternAtom(display, "CLIPBOARD", False);
  utf8_string_ = XInternAtom(display, "UTF8_STRING", False);
  incr_ = XInternAtom(display, "INCR", False);
  property_ = XInternAtom(display, "CHTETS_VOICE_CLIPBOARD", False);
}

XClipboard::~XClipboard() {
  // The server destroys the window itself when the connection ends.
  if (!XDisplayGone()) XDestroyWindow(display_, window_);
}

XClipboard::Result XClipboard::Read(Time when, std::chrono::milliseconds timeout, int abort_fd) {
  DiscardStaleAnswers();
  XConvertSelection(display_, clipboard_, utf8_string_, property_, window_, when);
  XFlush(display_);
  XEvent event;
  const Wait wait = WaitFor(SelectionNotify, timeout, abort_fd, &event);
  if (wait != Wait::kEvent) return Only(OutcomeOf(wait));
  // None means that the owner refused the conversion or that nobody owns the clipboard.
  if (event.xselection.property == None) return Only(Outcome::kNoText);
  Result result = Only(Outcome::kText);
  Atom type = None;
  if (TakeProperty(&type, &result.text, &result.cut) != Take::kTaken) {
    return Only(Outcome::kNoText);
  }
  if (type == incr_) return ReadIncrementally(timeout, abort_fd);
  if (type != utf8_string_ && type != XA_STRING) return Only(Outcome::kNoText);
  result.text = AsUtf8(type, result.text);
  return result;
}

XClipboard::Result XClipboard::ReadIncrementally(std::chrono::milliseconds timeout, int abort_fd) {
  // Deleting the INCR property (done as it was read) asked for the first part;
  // each part read and deleted asks for the next, and an empty one ends.
  Result result = Only(Outcome::kText);
  Atom type = utf8_string_;
  for (;;) {
    XEvent event;
    // The timeout starts afresh for each part, so a long text may take longer than timeout in all.
    // A failed wait drops the parts gathered so far.
    const Wait wait = WaitFor(PropertyNotify, timeout, abort_fd, &event);
    if (wait != Wait::kEvent) return Only(OutcomeOf(wait));
    const size_t before = result.text.size();
    const Take take = TakeProperty(&type, &result.text, &result.cut);
    // The owner's writing of the INCR property itself is noticed only now,
    // when the property is long gone.
    if (take == Take::kAbsent) continue;
    if (take == Take::kNotText) return Only(Outcome::kNoText);
    if (result.text.size() == before || result.cut) break;
  }
  if (type != utf8_string_ && type != XA_STRING) return Only(Outcome::kNoText);
  // The parts are converted only once joined, since one may end inside a multi-byte character.
  result.text = AsUtf8(type, result.text);
  return result;
}

XClipboard::Result XClipboard::Only(Outcome outcome) {
  Result result;
  result.outcome = outcome;
  return result;
}

XClipboard::Outcome XClipboard::OutcomeOf(Wait wait) {
  switch (wait) {
    case Wait::kTimeout:
      return Outcome::kNoAnswer;
    case Wait::kAborted:
      return Outcome::kAborted;
    case Wait::kGone:
      return Outcome::kGone;
    case Wait::kEvent:
      break;
  }
  return Outcome::kText;
}

XClipboard::Take XClipboard::TakeProperty(Atom* type, std::string* data, bool* cut) {
  // Each append is held to this room, so data stays within the limit and the subtraction cannot
  // wrap.
  const size_t room = kMaxClipboardBytes - data->size();
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* value = nullptr;
  // The length counts units of four bytes, and the extra unit reaches past the room to reveal an
  // overflow: a room of 8 asks for 12 bytes, a room of 0 for 4.
  const int status =
      XGetWindowProperty(display_, window_, property_, 0, static_cast<long>(room / 4 + 1), True,
                         AnyPropertyType, type, &format, &count, &after, &value);
  if (status != Success || *type == None) {
    if (value != nullptr) XFree(value);
    return Take::kAbsent;
  }
  if (format == 8) {
    data->append(reinterpret_cast<const char*>(value), count < room ? count : room);
    if (count > room || after > 0) *cut = true;
  }
  if (value != nullptr) XFree(value);
  // Xlib deletes the property only when all of it was read.
  if (after > 0) XDeleteProperty(display_, window_, property_);
  return format == 8 || *type == incr_ ? Take::kTaken : Take::kNotText;
}

std::string XClipboard::AsUtf8(Atom type, const std::string& data) const {
  return type == XA_STRING ? Latin1ToUtf8(data) : ValidUtf8(data);
}

void XClipboard::DiscardStaleAnswers() {
  // An owner that answered a press too late must not answer this one.
  Wanted any{window_, 0, property_};
  XEvent event;
  while (XCheckIfEvent(display_, &event, IsWanted, reinterpret_cast<XPointer>(&any))) {
  }
  // The late answer's data goes as well as its events, or it could be read as the new answer.
  XDeleteProperty(display_, window_, property_);
}

XClipboard::Wait XClipboard::WaitFor(int type, std::chrono::milliseconds timeout, int abort_fd,
                                     XEvent* event) {
  using Clock = std::chrono::steady_clock;
  // One fixed deadline, so that a stream of unrelated events cannot prolong the wait.
  const Clock::time_point deadline = Clock::now() + timeout;
  Wanted wanted{window_, type, property_};
  for (;;) {
    if (XDisplayGone()) return Wait::kGone;
    // The queue is searched before poll(), which cannot see events that Xlib has already read from
    // the socket.
    if (XCheckIfEvent(display_, event, IsWanted, reinterpret_cast<XPointer>(&wanted))) {
      return Wait::kEvent;
    }
    // The search above reads the connection and may be what finds it broken.
    if (XDisplayGone()) return Wait::kGone;
    // Rounded up, so that the last 0.4 ms becomes a 1 ms wait and not a busy loop of zero waits.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return Wait::kTimeout;
    pollfd fds[2] = {{ConnectionNumber(display_), POLLIN, 0}, {abort_fd, POLLIN, 0}};
    poll(fds, abort_fd >= 0 ? 2 : 1, static_cast<int>(left.count()));
    // abort_fd is only polled, not read, so it stays readable for the caller.
    if (abort_fd >= 0 && (fds[1].revents & POLLIN)) return Wait::kAborted;
  }
}

}  // namespace chtets::voice
