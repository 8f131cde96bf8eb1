#pragma once

#include <QWidget>
#include <functional>
#include <string>

class QLineEdit;

namespace chtets {

class KeysUntilFocused;

// A window of one line box, used by ear: shown, it says its title and the
// text it offers; each character typed is said, a deletion says what is
// left. Enter hides the window and hands the text to on_enter; Esc closes
// it; F1 says its keys. Texts are CP1251.
class SpokenLine : public QWidget {
 public:
  SpokenLine(QWidget* parent, std::function<void(const std::string&)> say);

  // Shows the box holding text, all of it selected (typing replaces it).
  void ShowBox(const std::string& title, const std::string& text, const std::string& help);

  QLineEdit* box() const { return box_; }

  std::function<void(const std::string&)> on_enter;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::function<void(const std::string&)> say_;
  KeysUntilFocused* keys_until_focused_ = nullptr;
  std::string help_;
  QString before_;
  QLineEdit* box_;
};

}  // namespace chtets
