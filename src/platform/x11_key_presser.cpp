#include "platform/x11_key_presser.h"

// Qt before X11: the X11 headers define macros (None, Bool, ...) that break Qt's.
// clang-format off
#include <QGuiApplication>
#include <cstdio>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
// clang-format on

namespace chtets {
namespace {

Display* QtDisplay() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->display() : nullptr;
}

// The Scroll Lock key of display, or 0 when it cannot be pressed there.
KeyCode ScrollLockKey(Display* display) {
  if (display == nullptr) return 0;
  int event_base, error_base, major, minor;
  if (!XTestQueryExtension(display, &event_base, &error_base, &major, &minor)) return 0;
  return XKeysymToKeycode(display, XK_Scroll_Lock);
}

}  // namespace

void X11KeyPresser::PressScrollLock() {
  Display* display = QtDisplay();
  KeyCode key = ScrollLockKey(display);
  if (key == 0) {
    if (!warned_) {
      std::fputs(
          "chtets: no X11 display with XTest and a Scroll Lock key; the speech program "
          "cannot be triggered\n",
          stderr);
      warned_ = true;
    }
    return;
  }
  XTestFakeKeyEvent(display, key, True, CurrentTime);
  XTestFakeKeyEvent(display, key, False, CurrentTime);
  XSync(display, False);
}

}  // namespace chtets
