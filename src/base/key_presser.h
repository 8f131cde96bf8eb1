#pragma once

namespace chtets {

// Synthesises key presses for other programs of the desktop.
class KeyPresser {
 public:
  virtual ~KeyPresser() = default;
  // One press and release of Scroll Lock, not waiting for anyone to act on it.
  virtual void PressScrollLock() = 0;
};

}  // namespace chtets
