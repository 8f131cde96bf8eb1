#pragma once

#include <X11/Xlib.h>

#include <string>

namespace chtets::voice {

// Scroll Lock, grabbed on the root window, so that its presses come here
// whatever window has the focus.
//
// The grab holds whatever modifiers are down (AnyModifier): the locks (Num
// Lock, Caps Lock, Scroll Lock itself where the keymap makes it a modifier),
// and Ctrl, Shift or Alt, which a listener often still holds when the reader
// presses the key for a command given with them (Ctrl+PageDown). The reader's
// press cannot leave them out: XTest adds to the keys held on the keyboard
// and cannot release those.
class HotKey {
 public:
  // Grabs the key on display's default root window. Returns false and says
  // why in *error when the keyboard has no Scroll Lock or another client
  // already grabs the key with some modifiers.
  bool Grab(Display* display, std::string* error);

  // True for a press of the key.
  bool IsPress(const XEvent& event) const {
    return event.type == KeyPress && event.xkey.keycode == keycode_;
  }

 private:
  KeyCode keycode_ = 0;
};

}  // namespace chtets::voice
