#pragma once

#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

class QEvent;
class QWidget;

namespace chtets {

// How long a window just shown is waited for to take the keyboard focus
// before it is spoken for and given the keys anyway.
inline constexpr int kFocusWaitMs = 1500;

// A window just shown takes the keyboard focus a moment later, from the window
// manager or, where there is none, from Qt itself; until then the keys go on
// to the window that had it (the main window, disabled under a dialog, which
// would lose them). From Wait on, every key the program gets is held until
// window holds the focus; then what waited for that runs (the dialog says
// where it is) and window is given the keys held, in their order. When the
// focus does not come within kFocusWaitMs, the same happens all the same,
// and from then on the keys that reach another window of the program go to
// window, until it takes the focus or is hidden. Hiding window ends the wait;
// keys still held then, or held for a window a key held before it hid, are
// dropped.
class KeysUntilFocused : public QObject {
 public:
  // window must be a top-level widget; this object is its child.
  explicit KeysUntilFocused(QWidget* window);

  // Holds the keys from now until window holds the focus, then runs
  // on_focus; at once when it holds the focus already.
  void Wait(std::function<void()> on_focus);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool HoldsFocus() const;
  // The focus came, or the wait for it is over.
  void Ready();
  void Stop();

  QWidget* window_;
  std::function<void()> on_focus_;
  std::vector<std::unique_ptr<QEvent>> held_;
  QTimer give_up_;
  bool holding_ = false;     // keys are held
  bool forwarding_ = false;  // keys for other windows go to window
};

}  // namespace chtets
