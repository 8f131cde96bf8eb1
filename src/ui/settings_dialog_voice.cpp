/*
 * Turns what happens in a dialog's controls into phrases for say_. The constructor hooks only the
 * focusable children that exist at that moment, so the controls must be built before it runs.
 * Focus moves and F1 arrive through the event filter, edits and switch clicks through signals.
 */
#include "ui/settings_dialog_voice.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>
#include <memory>
#include <utility>

#include "platform/qt_text.h"
#include "reading/captions.h"
#include "ui/dialog_support.h"

namespace chtets {
namespace {

std::string SwitchPhrase(const QAbstractButton* box) {
  return FromQString(box->accessibleName()) + ": " +
         Phrase(box->isChecked() ? Said::kOn : Said::kOff);
}

}  // namespace

SettingsDialogVoice::SettingsDialogVoice(QWidget* dialog,
                                         std::function<void(const std::string&)> say)
    : QObject(dialog), say_(std::move(say)) {
  for (QWidget* w : dialog->findChildren<QWidget*>()) {
    if (w->focusPolicy() == Qt::NoFocus) continue;
    w->installEventFilter(this);
    if (auto* box = qobject_cast<QLineEdit*>(w)) Watch(box);
    if (auto* check = qobject_cast<QCheckBox*>(w)) {
      // Turned by the listener (Space or a click), not by the values shown.
      connect(check, &QAbstractButton::clicked, this, [this, check] { say_(SwitchPhrase(check)); });
    }
  }
}

void SettingsDialogVoice::Watch(QLineEdit* box) {
  // Both lambdas share this last known text, which lives as long as their connections. textChanged
  // also fires for setText, so values filled in by code keep it current without being said.
  // textEdited fires for the user's edits only, and before textChanged, so it still finds the old
  // text to compare with.
  auto before = std::make_shared<QString>(box->text());
  connect(box, &QLineEdit::textChanged, this, [before](const QString& now) { *before = now; });
  connect(box, &QLineEdit::textEdited, this, [this, before](const QString& now) {
    // One character typed at the end: that character; otherwise the value.
    const bool typed = now.size() == before->size() + 1 && now.startsWith(*before);
    *before = now;
    // "0,0" edited to "0,05" says "5"; "0,05" cut to "0,0" says "0,0".
    say_(FromQString(typed ? now.right(1) : now));
  });
}

bool SettingsDialogVoice::eventFilter(QObject* watched, QEvent* event) {
  if (FocusMovedByListener(event)) say_(SettingsFocusPhrase(static_cast<QWidget*>(watched)));
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
    say_(Phrase(Said::kHelpSettings));
    return true;
  }
  return false;
}

std::string SettingsFocusPhrase(const QWidget* w) {
  if (auto* box = qobject_cast<const QLineEdit*>(w)) {
    return FromQString(box->accessibleName()) + " " + FromQString(box->text());
  }
  // Must come before the button test: a QCheckBox is a QAbstractButton too, and would lose its on
  // or off state there.
  if (auto* check = qobject_cast<const QCheckBox*>(w)) return SwitchPhrase(check);
  if (auto* button = qobject_cast<const QAbstractButton*>(w)) {
    return FromQString(button->accessibleName().isEmpty() ? button->text()
                                                          : button->accessibleName());
  }
  return "";
}

}  // namespace chtets
