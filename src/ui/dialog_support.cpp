/*
 * Converts twips to pixels for windows and controls, and handles keys and focus for secondary
 * windows. A DialogKeys filter hands key presses to the dialog's callback, whose answer decides
 * whether the control gets them.
 */
#include "ui/dialog_support.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QWidget>

#include "core/main_form.h"
#include "core/reader_state.h"
#include "ui/main_window_layout.h"

namespace chtets {
namespace {

// Drops any part of a pixel. Position and size are converted separately, so a right edge can fall
// one pixel short of the converted sum.
int Px(int twips) { return twips / kTwipsPerPixel; }

}  // namespace

void PlaceTwips(QWidget* w, int left, int top, int width, int height) {
  w->setGeometry(Px(left), Px(top), Px(width), Px(height));
}

void MoveWindowTwips(QWidget* w, int left, int top) { w->move(Px(left), Px(top)); }

void SetClientSizeTwips(QWidget* w, int width, int height) {
  w->setFixedSize(Px(width), Px(height));
}

// The filter is a child of window, so Qt deletes it together with the window.
DialogKeys::DialogKeys(QWidget* window, std::function<bool(int key)> on_key)
    : QObject(window), on_key_(std::move(on_key)) {
  window->installEventFilter(this);
  for (QWidget* child : window->findChildren<QWidget*>()) child->installEventFilter(this);
}

bool DialogKeys::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
  // A press that on_key_ declines and the control ignores climbs to the parent widget, where
  // on_key_ is asked again.
  return on_key_(static_cast<QKeyEvent*>(event)->key());
}

void ReturnToMainWindow(ReaderState& st) {
  st.MainForm->SetWindowEnabled(true);
  if (st.BlackScreen == kFalse) st.MainForm->FocusWindow();
}

bool IsEnterKey(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

// The type must be checked before the cast, as only focus events carry a reason.
bool FocusMovedByListener(const QEvent* event) {
  if (event->type() != QEvent::FocusIn) return false;
  const Qt::FocusReason reason = static_cast<const QFocusEvent*>(event)->reason();
  return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
         reason == Qt::MouseFocusReason || reason == Qt::ShortcutFocusReason;
}

}  // namespace chtets
