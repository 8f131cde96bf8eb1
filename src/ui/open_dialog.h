#pragma once

#include <QWidget>
#include <string>

#include "reading/reader.h"

class QLineEdit;
class QListWidget;

namespace chtets {

class DriveList;
class FileList;
class FolderList;
class KeysUntilFocused;

// Form2, "Открыть": the next text picked from the folders (the ".txt" files
// of a folder, in any letter case) or from the texts opened last (List1, one
// row per History entry); the clipboard saved as a new text; a text file
// renamed.
//
// Shown without blocking while the main window is disabled by its caller.
// Open2 hides the dialog (it stays loaded) and opens the text, which enables
// the main window; closing the dialog (the close box or Esc) unloads it and
// enables the main window. A failing step ends its handler silently: nothing
// is lost and the dialog stays usable.
class OpenDialog : public QWidget {
 public:
  // r.st.MainForm must be set; r must outlive the dialog.
  explicit OpenDialog(Reader& r);

  // Shows the dialog: loaded (placed beside the main window) when it was
  // closed, then OpenBusy cleared, the lists showing the folder of TextPath
  // ("/" for the default text, or when that folder cannot be shown) with the
  // text selected and its name in Text1, List1 filled from History, and the
  // position files of texts gone from that folder deleted. In both lists the
  // row with the keyboard focus is the selected one. Where it is, is said
  // once the dialog holds the keyboard focus; keys pressed before that are
  // held for it (KeysUntilFocused).
  void ShowDialog();

  // Opens the file selected in File1 (the current text when none is), from
  // File1's folder: OpenBusy set, the dialog hidden, then OpenText. With no
  // file to open it does nothing.
  void Open2();

  // Enter or a double click on List1: the selected entry's folder shown and
  // its file opened. An empty entry, a folder or a file that is gone, ends it.
  void OpenFromHistory();

  // Delete on List1: the selected entry leaves History, the later ones move
  // up and entry 20 becomes empty.
  void RemoveFromHistory();

  // "Save ClipBoard" (Command2): the clipboard's text written, with a CR LF
  // after it, to Dir1's folder under the name in Text1 (".txt" appended
  // unless it ends so), then opened. A blank name, a name that is not a plain
  // file name, or a file that cannot be written ends it.
  void SaveClipboard();

  // "ReName" (Command3): the file selected in File1 renamed to the name in
  // Text1, its position file with it, and selected under the new name.
  // Refused, nothing changed, for a name that is taken, blank or not a plain
  // file name.
  void RenameSelected();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  void BuildHistoryControls();
  bool ShowFolder(const std::string& folder, const std::string& name);
  void OpenUnlessBusy();
  void OnDriveChosen();
  void OnFolderChanged();
  void FillHistoryRows();
  void SayHere(const std::string& text);

  Reader& r_;
  bool loaded_ = false;
  // The speech program is given its texts on the clipboard: what the
  // clipboard held before the dialog spoke, and what the dialog said last,
  // so that "Save ClipBoard" saves the listener's text, not the dialog's.
  std::string clipboard_before_;
  std::string said_;
  QLineEdit* Text1_ = nullptr;
  FileList* File1_ = nullptr;
  FileList* File2_ = nullptr;
  FolderList* Dir1_ = nullptr;
  DriveList* Drive1_ = nullptr;
  QListWidget* List1_ = nullptr;
  KeysUntilFocused* keys_until_focused_ = nullptr;
};

}  // namespace chtets
