/*
 * Reports key presses and releases to two callbacks from an application-wide event filter, and
 * lets the events pass on unchanged.
 */
#include "ui/key_preview.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWindow>

namespace chtets {

KeyPreview::KeyPreview(QWidget* window) : window_(window) {
  QCoreApplication::instance()->installEventFilter(this);
}

KeyPreview::~KeyPreview() {
  // The application object may already be gone when this is destroyed.
  if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
}

bool KeyPreview::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return false;
  if (window_ == nullptr || !window_->isEnabled()) return false;
  // The same key is delivered again to widgets after the QWindow; counting those deliveries would
  // report it twice.
  if (!watched->isWindowType() || watched != window_->windowHandle()) return false;
  const auto* key = static_cast<const QKeyEvent*>(event);
  if (type == QEvent::KeyPress) {
    if (on_key_down) on_key_down(ToVirtualKey(*key));
  } else if (!key->isAutoRepeat()) {
    if (on_key_up) on_key_up(ToVirtualKey(*key));
  }
  return false;
}

}  // namespace chtets
