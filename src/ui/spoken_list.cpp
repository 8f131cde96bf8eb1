/*
 * Shows rows in a list window and reports them through say_. ShowRows fills the list silently by
 * SetRows, then leaves one combined phrase to be said when the keys arrive; after that SayRowMoves
 * speaks for each move. The event filter takes the command keys before the list sees them and lets
 * the rest through to move the row.
 */
#include "ui/spoken_list.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "platform/qt_text.h"
#include "ui/keys_until_focused.h"

namespace chtets {

void SayRowMoves(QListWidget* list, QObject* context, std::function<void(QListWidget*)> say) {
  QObject::connect(list, &QListWidget::currentItemChanged, context,
                   [list, say = std::move(say)](QListWidgetItem* now, QListWidgetItem* before) {
                     // now is null when the list is emptied and before is null when a first row
                     // becomes current; neither is a move.
                     if (now != nullptr && before != nullptr && list->hasFocus()) say(list);
                   });
}

SpokenList::SpokenList(QWidget* parent, std::function<void(const std::string&)> say)
    : QWidget(parent, Qt::Window), say_(std::move(say)), list_(new QListWidget(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list_);
  resize(480, 360);
  list_->installEventFilter(this);
  keys_until_focused_ = new KeysUntilFocused(this);
  SayRowMoves(list_, this, [this](QListWidget* list) {
    if (list->currentItem() != nullptr) say_(FromQString(list->currentItem()->text()));
  });
}

void SpokenList::SetRows(const std::vector<std::string>& rows, int current) {
  // Clearing and refilling change the current row, which SayRowMoves would otherwise speak when
  // the list has the focus.
  const QSignalBlocker quiet(list_);
  list_->clear();
  for (const std::string& row : rows) list_->addItem(ToQString(row));
  // With the last of three rows deleted, current 2 becomes 1. An empty list is skipped because
  // std::clamp needs its upper bound, here -1, not to be below 0.
  if (!rows.empty()) list_->setCurrentRow(std::clamp(current, 0, static_cast<int>(rows.size()) - 1));
}

void SpokenList::ShowRows(const std::string& title, const std::vector<std::string>& rows, int current,
                          const std::string& help) {
  help_ = help;
  setWindowTitle(ToQString(title));
  list_->setAccessibleName(ToQString(title));
  SetRows(rows, current);
  show();
  raise();
  activateWindow();
  list_->setFocus(Qt::OtherFocusReason);
  const QListWidgetItem* item = list_->currentItem();
  // Said once the keys come here, so that the next key moves in the list.
  keys_until_focused_->Wait(
      [this, said = item != nullptr ? title + ". " + FromQString(item->text()) : title] {
        say_(said);
      });
}

bool SpokenList::eventFilter(QObject* watched, QEvent* event) {
  if (watched != list_ || event->type() != QEvent::KeyPress) return false;
  const auto* key = static_cast<const QKeyEvent*>(event);
  // A held Enter or Delete acts once; only the arrows repeat.
  if (key->isAutoRepeat() && key->key() != Qt::Key_Up && key->key() != Qt::Key_Down) return true;
  const int row = list_->currentRow();
  switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // row is -1 when no row is current; the key is still consumed. Hiding the window or removing
      // the row is left to the callbacks.
      if (row >= 0 && on_enter) on_enter(row);
      return true;
    case Qt::Key_Delete:
      if (row >= 0 && on_delete) on_delete(row);
      return true;
    case Qt::Key_Escape:
      close();
      return true;
    case Qt::Key_F1:
      say_(help_);
      return true;
    default:
      return false;
  }
}

}  // namespace chtets
