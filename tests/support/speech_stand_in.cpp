/*
 * Acts as a small X client that sends keys and window requests and, on a Scroll Lock press,
 * fetches the clipboard text. Open must succeed before the other calls, as they use its
 * connection. Presses are handled only while PumpUntil runs, also when FindWindow calls it; each
 * one goes through ReadClipboard and TakeProperty into heard. X errors are counted for the whole
 * process instead of ending it.
 */
#include "support/speech_stand_in.h"

#include <unistd.h>

#include <climits>
#include <cstring>

// clang-format off
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
// clang-format on

namespace chtets::testing {
namespace {

using Clock = std::chrono::steady_clock;

// Counted by the handler below, which replaces Xlib's default one that exits the process. An error
// can arise in normal use, for instance when a window goes away between being listed and being
// asked about.
int g_x_errors = 0;
int CountXError(Display*, XErrorEvent*) {
  ++g_x_errors;
  return 0;
}

}  // namespace

SpeechStandIn::~SpeechStandIn() {
  if (display_ != nullptr) XCloseDisplay(display_);
}

bool SpeechStandIn::Open(const std::string& name, bool grab) {
  XSetErrorHandler(CountXError);
  display_ = XOpenDisplay(name.c_str());
  if (display_ == nullptr) return false;
  root_ = DefaultRootWindow(display_);
  window_ = XCreateSimpleWindow(display_, root_, 0, 0, 1, 1, 0, 0, 0);
  clipboard_ = XInternAtom(display_, "CLIPBOARD", False);
  utf8_ = XInternAtom(display_, "UTF8_STRING", False);
  property_ = XInternAtom(display_, "CHTETS_TEST_CLIP", False);
  scroll_lock_ = XKeysymToKeycode(display_, XK_Scroll_Lock);
  // Requests are only queued, so their errors come back late. The count is cleared before the grab
  // and XSync waits for the server, so that a grab refused because another client holds the key
  // makes Open return false.
  g_x_errors = 0;
  if (grab)
    XGrabKey(display_, scroll_lock_, AnyModifier, root_, True, GrabModeAsync, GrabModeAsync);
  XSync(display_, False);
  return scroll_lock_ != 0 && g_x_errors == 0;
}

bool SpeechStandIn::PumpUntil(const std::function<bool()>& pred,
                              std::chrono::steady_clock::duration patience) {
  const auto until = Clock::now() + patience;
  while (!pred()) {
    if (Clock::now() >= until) return false;
    // XPending also flushes queued requests. Sleeping here, rather than blocking in XNextEvent,
    // keeps pred and the deadline checked about every 10 ms when no events come.
    if (XPending(display_) == 0) {
      ::usleep(10000);
      continue;
    }
    XEvent event;
    XNextEvent(display_, &event);
    if (event.type == KeyPress && event.xkey.keycode == scroll_lock_)
      heard.push_back(ReadClipboard(event.xkey.time));
  }
  return true;
}

SpeechStandIn::XWindow SpeechStandIn::FindWindow(const char* res_class) {
  XWindow found = 0;
  PumpUntil([&] {
    found = MappedWindowOf(res_class);
    return found != 0;
  });
  return found;
}

void SpeechStandIn::Focus(XWindow w) {
  XSetInputFocus(display_, w, RevertToParent, CurrentTime);
  XSync(display_, False);
}

SpeechStandIn::XWindow SpeechStandIn::FocusedTopLevel() {
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(display_, &focus, &revert);
  if (focus == None || focus == PointerRoot) return 0;
  // Up to the child of the root that holds it.
  for (;;) {
    Window root_back, parent, *children = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(display_, focus, &root_back, &parent, &children, &n)) return 0;
    if (children) XFree(children);
    if (parent == root_back || parent == 0) return focus;
    focus = parent;
  }
}

void SpeechStandIn::Press(XKeySym sym, const std::vector<XKeySym>& modifiers) {
  std::vector<KeyCode> held;
  for (XKeySym m : modifiers) held.push_back(XKeysymToKeycode(display_, m));
  const KeyCode key = XKeysymToKeycode(display_, sym);
  for (KeyCode m : held) XTestFakeKeyEvent(display_, m, True, CurrentTime);
  XTestFakeKeyEvent(display_, key, True, CurrentTime);
  XTestFakeKeyEvent(display_, key, False, CurrentTime);
  // Released in reverse: with Control and Shift held, Shift goes up first, then Control.
  for (auto m = held.rbegin(); m != held.rend(); ++m)
    XTestFakeKeyEvent(display_, *m, False, CurrentTime);
  XSync(display_, False);
}

void SpeechStandIn::RequestClose(XWindow w) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = w;
  event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display_, w, False, NoEventMask, &event);
  XSync(display_, False);
}

// Blocks for up to kPatience until the selection's owner answers, so an owner served by this same
// thread could not reply. PumpUntil can overrun its own patience by this long.
std::string SpeechStandIn::ReadClipboard(unsigned long time) {
  XConvertSelection(display_, clipboard_, utf8_, property_, window_, time);
  XEvent event;
  const auto until = Clock::now() + kPatience;
  while (Clock::now() < until) {
    // Takes only this window's SelectionNotify; a Scroll Lock press that arrives meanwhile stays
    // queued for PumpUntil, which handles it next in order.
    if (XCheckTypedWindowEvent(display_, window_, SelectionNotify, &event)) {
      if (event.xselection.property == 0) return "<refused>";
      return TakeProperty();
    }
    ::usleep(5000);
  }
  return "<no answer>";
}

std::string SpeechStandIn::TakeProperty() {
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  // The length counts 32-bit units, so this asks for the whole property at once. True deletes it
  // after a full read, leaving the name free for the next conversion.
  XGetWindowProperty(display_, window_, property_, 0, LONG_MAX / 4, True, AnyPropertyType, &type,
                     &format, &count, &after, &data);
  std::string text = data && format == 8 ? std::string(reinterpret_cast<char*>(data), count) : "";
  if (data) XFree(data);
  return text;
}

SpeechStandIn::XWindow SpeechStandIn::MappedWindowOf(const char* res_class) {
  Window root_back, parent, *children = nullptr;
  unsigned int n = 0;
  Window found = 0;
  if (!XQueryTree(display_, root_, &root_back, &parent, &children, &n)) return 0;
  // XQueryTree lists children from the bottom of the stack up, so of several matches the lowest is
  // returned.
  for (unsigned int i = 0; i < n && found == 0; ++i) {
    XWindowAttributes attributes;
    XClassHint hint{};
    if (!XGetWindowAttributes(display_, children[i], &attributes) ||
        attributes.map_state != IsViewable || !XGetClassHint(display_, children[i], &hint))
      continue;
    if (hint.res_class && std::strcmp(hint.res_class, res_class) == 0) found = children[i];
    if (hint.res_name) XFree(hint.res_name);
    if (hint.res_class) XFree(hint.res_class);
  }
  if (children) XFree(children);
  return found;
}

}  // namespace chtets::testing
