#include "ui/spoken_line.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>
#include <utility>

#include "platform/qt_text.h"
#include "ui/keys_until_focused.h"

namespace chtets {

// Longest text the box takes: a search or a place is never longer.
constexpr int kLongestText = 10000;

SpokenLine::SpokenLine(QWidget* parent, std::function<void(const std::string&)> say)
    : QWidget(parent, Qt::Window), say_(std::move(say)), box_(new QLineEdit(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(box_);
  resize(480, 60);
  box_->setMaxLength(kLongestText);
  box_->installEventFilter(this);
  keys_until_focused_ = new KeysUntilFocused(this);
  connect(box_, &QLineEdit::textEdited, this, [this](const QString& now) {
    // One character typed at the end: that character; otherwise the text.
    const bool typed = now.size() == before_.size() + 1 && now.startsWith(before_);
    before_ = now;
    say_(FromQString(typed ? now.right(1) : now));
  });
}

void SpokenLine::ShowBox(const std::string& title, const std::string& text, const std::string& help) {
  help_ = help;
  setWindowTitle(ToQString(title));
  box_->setAccessibleName(ToQString(title));
  box_->setText(ToQString(text));
  box_->selectAll();
  before_ = box_->text();
  show();
  raise();
  activateWindow();
  box_->setFocus(Qt::OtherFocusReason);
  // Said once the keys come here, so that what is typed on goes in the box.
  keys_until_focused_->Wait([this, said = text.empty() ? title : title + " " + text] { say_(said); });
}

bool SpokenLine::eventFilter(QObject* watched, QEvent* event) {
  if (watched != box_ || event->type() != QEvent::KeyPress) return false;
  const auto* key = static_cast<const QKeyEvent*>(event);
  switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
      if (key->isAutoRepeat()) return true;
      const std::string text = FromQString(box_->text());
      hide();
      if (on_enter) on_enter(text);
      return true;
    }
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
