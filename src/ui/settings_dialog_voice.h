#pragma once

#include <QObject>
#include <functional>
#include <string>

class QLineEdit;
class QWidget;

namespace chtets {

// Lets the reading settings dialog be used without sight, as the open dialog
// is. Through say (CP1251 texts) it tells the listener: the control Tab,
// Shift+Tab or the mouse moves the focus to, by its accessible name, with the
// number in a field or the state of a switch; each character typed into a
// field (a deletion or a paste says the whole value); a switch turned; F1 on
// any control says the dialog's keys. The dialog itself says where it is and
// what OK, Default and Esc did (SettingsPhrase).
class SettingsDialogVoice : public QObject {
 public:
  SettingsDialogVoice(QWidget* dialog, std::function<void(const std::string&)> say);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Watch(QLineEdit* box);

  std::function<void(const std::string&)> say_;
};

// What is under the focus in control w of the settings dialog: "секунд на
// букву 0,05", "помалкивать: не говорить о действиях: выключено", a button's
// accessible name.
std::string SettingsFocusPhrase(const QWidget* w);

}  // namespace chtets
