/*
 * Grabs Scroll Lock on the root window and learns whether that worked from the X error left after
 * a sync.
 */
#include "voice/hot_key.h"

#include <X11/keysym.h>

#include "voice/x_display.h"

namespace chtets::voice {

bool HotKey::Grab(Display* display, std::string* error) {
  keycode_ = XKeysymToKeycode(display, XK_Scroll_Lock);
  if (keycode_ == 0) {
    *error = "the keyboard has no Scroll Lock key";
    return false;
  }
  const Window root = DefaultRootWindow(display);
  // Earlier requests' errors arrive here and are cleared, so they aren't mistaken for the grab's.
  XSync(display, False);
  ClearXError();
  XGrabKey(display, keycode_, AnyModifier, root, False, GrabModeAsync, GrabModeAsync);
  XSync(display, False);
  if (LastXError() == 0) return true;
  *error = "Scroll Lock is already taken by another program, so its presses cannot reach here";
  return false;
}

}  // namespace chtets::voice
