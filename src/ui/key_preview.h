#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "platform/virtual_keys.h"

namespace chtets {

// Lets a window see every key before its focused control, without ever
// consuming one. Installed on the application, it looks at key events as
// they reach the window's QWindow, which every key for the window passes
// exactly once on its way to the focused control.
class KeyPreview : public QObject {
 public:
  // Watches the keys of window while it is enabled.
  explicit KeyPreview(QWidget* window);
  ~KeyPreview() override;

  std::function<void(VirtualKey)> on_key_down;
  // Not for the releases of auto-repeat, which a held key sends between
  // its repeated presses.
  std::function<void(VirtualKey)> on_key_up;

 protected:
  // Always false: the key goes on to the focused control.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QWidget> window_;
};

}  // namespace chtets
