#pragma once

#include <X11/Xlib.h>

#include <string>

namespace chtets::voice {

// Scroll Lock, grabbed on the root window, so that its presses come here
// whatever window has the focus.
//
// The grab holds for every combination of the lock modifiers that may be on
// when the key is pressed: Num Lock, Caps Lock, and Scroll Lock itself where
// the keymap makes it a modifier (Mod3 by custom); without one of these a
// press with that lock on would not be seen. Masks come from the keymap, with
// Mod2 and Mod3 where it gives Num Lock or Scroll Lock none.
class HotKey {
 public:
  // Grabs the key on display's default root window. Returns false and says
  // why in *error when the keyboard has no Scroll Lock or another client
  // already holds one of the grabs (then none is kept).
  bool Grab(Display* display, std::string* error);

  // True for a press of the key.
  bool IsPress(const XEvent& event) const {
    return event.type == KeyPress && event.xkey.keycode == keycode_;
  }

 private:
  KeyCode keycode_ = 0;
};

}  // namespace chtets::voice
