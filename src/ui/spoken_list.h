#pragma once

#include <QWidget>
#include <functional>
#include <string>
#include <vector>

class QListWidget;

namespace chtets {

class KeysUntilFocused;

// Says the row of list each time its current row moves while list has the
// keyboard focus (arrows, Page keys, typed letters that find a row by its
// first letters); the first row a list picks itself as it takes the focus is
// left to whoever says the focus. say gets the list and says its row.
void SayRowMoves(QListWidget* list, QObject* context, std::function<void(QListWidget*)> say);

// A window of one list, used by ear: shown, it says its title and the row
// under the focus; then each row the focus moves to (SayRowMoves). Enter and
// Delete act on the current row through on_enter and on_delete, Esc closes
// the window, F1 says its keys. Rows and texts are CP1251.
class SpokenList : public QWidget {
 public:
  SpokenList(QWidget* parent, std::function<void(const std::string&)> say);

  // Shows rows with the focus on row current (clamped), saying title and
  // that row; help is what F1 says.
  void ShowRows(const std::string& title, const std::vector<std::string>& rows, int current,
                const std::string& help);

  // The rows changed while shown (a row deleted): shows them, the focus on
  // current, saying nothing.
  void SetRows(const std::vector<std::string>& rows, int current);

  QListWidget* list() const { return list_; }

  std::function<void(int)> on_enter;
  std::function<void(int)> on_delete;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::function<void(const std::string&)> say_;
  KeysUntilFocused* keys_until_focused_ = nullptr;
  std::string help_;
  QListWidget* list_;
};

}  // namespace chtets
