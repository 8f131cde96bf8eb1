#pragma once

#include "base/key_presser.h"

namespace chtets {

// Scroll Lock pressed through XTest on the X11 display of the running
// QGuiApplication. Where there is none (Wayland without X11, offscreen), or
// the server lacks XTest or a Scroll Lock key, nothing is pressed and one
// line goes to standard error at the first press; later presses stay quiet.
//
// The press carries whatever modifiers the listener still holds (Ctrl after
// Ctrl+PageDown): XTest adds to the keys held on the keyboard and cannot take
// any away, and faking their release would send the focused window keys the
// listener never let go of. So a speech program must take Scroll Lock with any
// modifier, as chtets-voice does.
class X11KeyPresser : public KeyPresser {
 public:
  void PressScrollLock() override;

 private:
  bool warned_ = false;
};

}  // namespace chtets
