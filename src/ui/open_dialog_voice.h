#pragma once

#include <QObject>
#include <functional>
#include <string>

class QWidget;

namespace chtets {

// Lets the open dialog be used without sight. Gives every control of dialog
// (found by its layout name) an accessible name and description that say
// what it does, and then, through say, tells the listener what the keyboard
// reaches: the control and the row under the focus when Tab, Shift+Tab or
// the mouse moves the focus, and the new row whenever the current row of a
// focused list moves (arrows, typed letters). Focus given by the program or
// by the window's activation is not said: the dialog says its own place. F1
// on any of its controls says the dialog's keys.
class OpenDialogVoice : public QObject {
 public:
  OpenDialogVoice(QWidget* dialog, std::function<void(const std::string&)> say);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::function<void(const std::string&)> say_;
};

class FolderList;

// What the open dialog tells a listener, in CP1251, from what its controls
// show: the words come from the reader's one table of phrases.

// "папка NAME, книг: N": the folder Dir1 shows (its last part, "/" for the
// root) and how many texts File1 lists.
std::string FolderPhrase(const FolderList& folders, int books);

// What is under the keyboard focus in control w: in a list the name of the
// current row (a text's name less its extension, "папка NAME" for a folder,
// "пусто" for an empty history row), before it the list's own name when
// with_list_name; the name box with its text; a button's accessible name or
// caption; the drive list with the drive.
std::string FocusPhrase(QWidget* w, bool with_list_name);

}  // namespace chtets
