/*
 * Keeps keys typed around the showing of a window from going elsewhere. Wait starts holding them
 * in held_; Ready, called on focus or on timeout, runs the callback and replays them, then
 * forwards later keys if the focus is still missing. Stop drops everything. The flags holding_ and
 * forwarding_ are never both set, and they decide what the filter does with a key.
 */
#include "ui/keys_until_focused.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <utility>

namespace chtets {

KeysUntilFocused::KeysUntilFocused(QWidget* window) : QObject(window), window_(window) {
  give_up_.setSingleShot(true);
  give_up_.setInterval(kFocusWaitMs);
  connect(&give_up_, &QTimer::timeout, this, [this] { Ready(); });
  connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* now) {
    if (now == nullptr || now != window_->windowHandle()) return;
    if (holding_) {
      Ready();
    } else if (forwarding_) {
      Stop();
    }
  });
  // This filter on the window itself stays for good, to catch its Hide event; the one on the
  // application comes and goes.
  window_->installEventFilter(this);
}

bool KeysUntilFocused::HoldsFocus() const {
  return window_->windowHandle() != nullptr &&
         QGuiApplication::focusWindow() == window_->windowHandle();
}

void KeysUntilFocused::Wait(std::function<void()> on_focus) {
  // A second Wait during a wait drops the keys held so far, replaces the callback and restarts the
  // timer.
  held_.clear();
  forwarding_ = false;
  if (HoldsFocus()) {
    Stop();
    if (on_focus) on_focus();
    return;
  }
  on_focus_ = std::move(on_focus);
  if (!holding_) qApp->installEventFilter(this);
  holding_ = true;
  give_up_.start();
}

void KeysUntilFocused::Ready() {
  if (!holding_) return;
  holding_ = false;
  give_up_.stop();
  // After a timeout the focus is still elsewhere, so the application filter stays installed to
  // forward keys.
  forwarding_ = !HoldsFocus();
  if (!forwarding_) qApp->removeEventFilter(this);
  // The callback and keys move into locals first, because running them may call Wait or Stop,
  // which change the members. A key may even delete the window, and this child object with it, so
  // only locals are used from the callback on.
  const std::function<void()> on_focus = std::move(on_focus_);
  on_focus_ = nullptr;
  std::vector<std::unique_ptr<QEvent>> keys = std::move(held_);
  held_.clear();
  const QPointer<QWidget> window(window_);
  if (on_focus) on_focus();
  for (const std::unique_ptr<QEvent>& key : keys) {
    // A key held may have closed the window, or opened a book through it.
    if (window.isNull() || !window->isVisible() || window->windowHandle() == nullptr) break;
    QCoreApplication::sendEvent(window->windowHandle(), key.get());
  }
}

void KeysUntilFocused::Stop() {
  const bool filtering = holding_ || forwarding_;
  holding_ = false;
  forwarding_ = false;
  give_up_.stop();
  on_focus_ = nullptr;
  held_.clear();
  if (filtering) qApp->removeEventFilter(this);
}

bool KeysUntilFocused::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_ && event->type() == QEvent::Hide) {
    Stop();
    return false;
  }
  if ((!holding_ && !forwarding_) ||
      (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)) {
    return false;
  }
  // Every key passes its window on its way to the focused control: taken
  // there, each is taken once.
  auto* to = qobject_cast<QWindow*>(watched);
  if (to == nullptr) return false;
  if (holding_) {
    // The event belongs to its sender and ends with this delivery, so a copy is kept.
    held_.emplace_back(event->clone());
    return true;
  }
  // The event sent below comes back through this filter; letting the window's own keys pass stops
  // it from being sent again without end.
  if (to == window_->windowHandle() || window_->windowHandle() == nullptr) return false;
  QCoreApplication::sendEvent(window_->windowHandle(), event);
  return true;
}

}  // namespace chtets
