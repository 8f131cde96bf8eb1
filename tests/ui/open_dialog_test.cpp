/*
 * Drives the open dialog with real key presses and clicks over a temporary folder of texts, then
 * checks the reader's state, the dialog's lists and the files on disk. A test first lays down
 * position files and fills history_, then StartOn saves the settings and starts the reader, and
 * PressN opens the dialog; later changes to history_ do not reach the running reader, whose own
 * copy is st().History. Paths in the state are in the reader's encoding, while texts read from
 * widgets are UTF-8. Closing the dialog enables the main window again, which PressN relies on at
 * the next showing.
 */
#include "ui/open_dialog.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <filesystem>
#include <string>
#include <vector>

#include "base/cp1251.h"
#include "base/file_names.h"
#include "core/text_loader.h"
#include "storage/position_file.h"
#include "storage/settings_file.h"
#include "ui/dialogs_world.h"
#include "ui/open_dialog_lists.h"

namespace chtets {
namespace {

namespace fs = std::filesystem;

// Every line holds its number and the file's name, so the first line of a page proves both which
// text was opened and at which place.
std::string Book(const std::string& name) {
  std::string text;
  for (int i = 1; i <= 10; ++i) text += "Line " + std::to_string(i) + " of " + name + ".\r\n";
  return text;
}

// A folder "books" beside the program with three texts in mixed case and
// files the file list leaves out; the reader starts on books/a.txt.
class OpenDialogTest : public testing::DialogsTest {
 protected:
  void SetUp() override {
    DialogsTest::SetUp();
    ASSERT_TRUE(fs::create_directory(dir_.native("books")));
    // The last two names are there to be left out: tests that compare the whole file list would
    // fail if a hidden file or another extension got in.
    for (const char* name : {"a.txt", "B.TXT", "c.txt", ".hidden.txt", "notes.md"}) {
      Write(std::string("books/") + name, Book(name));
    }
    // Entries count from 1, as in the reader's state; slot 0 is not a row of the list.
    history_[1] = books() + "a.txt";
  }

  std::string books() const { return app_dir() + "books/"; }

  // The settings file names path as the text and history_ as the history,
  // then the reader starts.
  void StartOn(const std::string& path) {
    ReaderState settings;
    settings.AppDir = app_dir();
    DefaultTimings(settings);
    settings.TextPath = path;
    settings.History = history_;
    SaveSettings(settings);
    Start();
  }

  // A position file that puts the page of the text at path on line.
  static void SavePlace(const std::string& path, int32_t line) {
    // Works on a state of its own, so it can be called before the reader exists; the tests call it
    // before StartOn.
    ReaderState scratch;
    scratch.TextEncoding = kEncodingDetect;
    SavePosition(scratch, path, line, 0);
  }

  // "NewText" from the keyboard.
  OpenDialog& PressN() {
    PressOnMain(Qt::Key_N);
    OpenDialog* dialog = windows_->open_dialog();
    EXPECT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    // The main window is disabled for as long as the dialog is open, so the tests take its being
    // enabled again as the sign of a proper close.
    EXPECT_FALSE(window_->isEnabled());
    return *dialog;
  }

  // Takes the first file list that is not hidden. isHidden tells of the widget's own hiding and
  // not of its parent's, so the list is still found after the dialog has closed. The throw makes
  // gtest fail the test at once.
  static FileList& File1(OpenDialog& d) {
    for (FileList* list : d.findChildren<FileList*>()) {
      if (!list->isHidden()) return *list;
    }
    throw std::logic_error("no File1");
  }
  // The file list is a QListWidget too, so the type alone does not single out the history; its
  // tooltip does.
  static QListWidget& List1(OpenDialog& d) {
    for (QListWidget* list : d.findChildren<QListWidget*>()) {
      if (list->toolTip().startsWith(QString::fromUtf8("Выбрать"))) return *list;
    }
    throw std::logic_error("no List1");
  }
  static QLineEdit& Text1(OpenDialog& d) { return *d.findChild<QLineEdit*>(); }
  static QPushButton& Button(OpenDialog& d, const char* caption) {
    for (QPushButton* b : d.findChildren<QPushButton*>()) {
      if (b->text() == QString::fromUtf8(caption)) return *b;
    }
    throw std::logic_error(caption);
  }

  // toStdString gives UTF-8, so rows are compared with plain literals, while paths with Cyrillic
  // letters go through Utf8ToCp1251 or ReaderPath.
  static std::vector<std::string> Rows(const QListWidget& list) {
    std::vector<std::string> rows;
    for (int i = 0; i < list.count(); ++i) rows.push_back(list.item(i)->text().toStdString());
    return rows;
  }

  // Types name into Text1 as the listener does: the focus selects it all.
  static void TypeName(OpenDialog& d, const char* name) {
    Text1(d).setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    Text1(d).selectAll();
    // The old name is deleted before typing, so an empty name leaves the field truly empty, which
    // the renaming test needs.
    QTest::keyClick(&Text1(d), Qt::Key_Delete);
    // Letter by letter, Cyrillic ones too, which have no key of their own here.
    for (QChar letter : QString::fromUtf8(name)) {
      QTest::sendKeyEvent(QTest::Click, &Text1(d), Qt::Key_unknown, QString(letter),
                          Qt::NoModifier);
    }
  }

  // Puts the keyboard on row of List1.
  static void GoToRow(OpenDialog& d, int row) {
    // Home makes the result independent of where the list was before. Rows count from 0 and
    // history entries from 1, so GoToRow(d, 4) stands on History[5].
    List1(d).setFocus();
    PressIn(&d, Qt::Key_Home);
    for (int i = 0; i < row; ++i) PressIn(&d, Qt::Key_Down);
  }

  // The first line of the shown page, without the page's line separator.
  std::string ShownFirstLine() { return st().PageText.substr(0, st().PageText.find(" \r\n")); }

  // What StartOn writes to the settings; a test changes it before the start.
  std::array<std::string, kHistorySize + 1> history_;
};

TEST_F(OpenDialogTest, ShowsTheTextsOfTheFolderInAnyCaseAndTheHistory) {
  StartOn(books() + "a.txt");
  OpenDialog& d = PressN();
  EXPECT_EQ(d.windowTitle(), QString::fromUtf8("Открыть"));
  // The order ignores case: by bytes "B.TXT" would come before "a.txt".
  EXPECT_EQ(Rows(File1(d)), (std::vector<std::string>{"a.txt", "B.TXT", "c.txt"}));
  EXPECT_EQ(File1(d).Folder(), books());
  EXPECT_EQ(Text1(d).text(), QString("a.txt"));
  EXPECT_EQ(d.findChild<FolderList*>()->Folder(), books());
  EXPECT_EQ(d.findChild<DriveList*>()->Drive(), MountPointOf(MountPoints(), books()));
  const std::vector<std::string> rows = Rows(List1(d));
  // All 20 rows are there though one entry is filled; the rest are empty, and a row shows the file
  // name without its folder.
  ASSERT_EQ(rows.size(), 20u);
  EXPECT_EQ(rows[0], "a.txt");
  EXPECT_EQ(rows[1], "");
}

TEST_F(OpenDialogTest, EnterInTheFileListOpensTheTextAtItsSavedPlace) {
  SavePlace(books() + "c.txt", 3);
  StartOn(books() + "a.txt");
  OpenDialog& d = PressN();
  File1(d).setFocus();
  // c.txt is the last of the three names, so End lands on it, and the name field follows the
  // selection.
  PressIn(&d, Qt::Key_End);
  EXPECT_EQ(Text1(d).text(), QString("c.txt"));
  PressIn(&d, Qt::Key_Return);

  EXPECT_FALSE(d.isVisible());
  EXPECT_TRUE(window_->isEnabled());
  QTRY_VERIFY(window_->isActiveWindow());
  EXPECT_EQ(st().TextPath, books() + "c.txt");
  // The opened text becomes entry 1 and the one read before moves down to entry 2.
  EXPECT_EQ(st().History[1], books() + "c.txt");
  EXPECT_EQ(st().History[2], books() + "a.txt");
  EXPECT_EQ(st().PageLine, 3);
  EXPECT_EQ(ShownFirstLine(), "Line 3 of c.txt.");
  EXPECT_EQ(st().OpenBusy, kTrue);
}

TEST_F(OpenDialogTest, OpenWithNothingSelectedReopensTheCurrentText) {
  SavePlace(books() + "B.TXT", 4);
  // The current text starts out as entry 2. Reopening it must move it and not add it again: c.txt,
  // B.TXT becomes B.TXT, c.txt, and entry 3 stays empty.
  history_[1] = books() + "c.txt";
  history_[2] = books() + "B.TXT";
  StartOn(books() + "B.TXT");
  OpenDialog& d = PressN();
  // The folder list goes up to the program folder, which holds no text, and
  // the file list with it.
  d.findChild<FolderList*>()->setFocus();
  PressIn(&d, Qt::Key_Up);
  PressIn(&d, Qt::Key_Return);
  ASSERT_EQ(File1(d).Folder(), app_dir());
  ASSERT_EQ(File1(d).count(), 0);
  Button(d, "Open").setFocus();
  PressIn(&d, Qt::Key_Return);
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(st().TextPath, books() + "B.TXT");
  EXPECT_EQ(st().History[1], books() + "B.TXT");
  EXPECT_EQ(st().History[2], books() + "c.txt");
  EXPECT_EQ(st().History[3], "");
  EXPECT_EQ(ShownFirstLine(), "Line 4 of B.TXT.");
}

TEST_F(OpenDialogTest, EnterInTheHistoryOpensEntryAndMovesItToTheTop) {
  // Fills the whole history, so that adding an entry has to push the last one out.
  for (int k = 2; k <= kHistorySize; ++k) history_[k] = "/nowhere/" + std::to_string(k) + ".txt";
  history_[5] = books() + "b.txt";  // the file is B.TXT: found in any case
  SavePlace(books() + "B.TXT", 2);
  StartOn(books() + "a.txt");
  const auto before = history_;

  OpenDialog& d = PressN();
  GoToRow(d, 4);
  PressIn(&d, Qt::Key_Return);

  EXPECT_FALSE(d.isVisible());
  EXPECT_TRUE(window_->isEnabled());
  EXPECT_EQ(st().TextPath, books() + "B.TXT");
  EXPECT_EQ(st().History[1], books() + "B.TXT");
  // The opened path is books/B.TXT, which no entry equals, so nothing is taken out and everything
  // moves down by one: old entries 1 to 4 are now 2 to 5, old 5 is 6, and the old last entry is
  // gone.
  for (int k = 2; k <= 5; ++k) EXPECT_EQ(st().History[k], before[k - 1]) << k;
  // The entry with the name as stored stays, further down: paths compare exactly.
  EXPECT_EQ(st().History[6], before[5]);
  for (int k = 7; k <= kHistorySize; ++k) EXPECT_EQ(st().History[k], before[k - 1]) << k;
  EXPECT_EQ(ShownFirstLine(), "Line 2 of B.TXT.");
}

TEST_F(OpenDialogTest, DeleteTakesTheEntryOutOfTheHistory) {
  for (int k = 1; k <= kHistorySize; ++k) history_[k] = "/x/" + std::to_string(k) + ".txt";
  StartOn(books() + "a.txt");
  // Read from the running reader and not from history_, so the expected order starts from what the
  // reader really holds after its start.
  const auto before = st().History;
  struct Case {
    int row;
    std::vector<int> remaining;  // the old entries, in their new order
  };
  std::vector<int> without_first, without_last;
  for (int k = 2; k <= 20; ++k) without_first.push_back(k);
  for (int k = 1; k <= 19; ++k) without_last.push_back(k);
  // The two ends of the list: without row 0 the old entries 2 to 20 move up to 1 to 19, and
  // without row 19 entries 1 to 19 stay where they are. In both cases entry 20 ends up empty.
  for (const Case& c : {Case{0, without_first}, Case{19, without_last}}) {
    SCOPED_TRACE(c.row);
    // Undoes the deletion of the case before; the dialog then shows the full history again.
    st().History = before;
    OpenDialog& d = PressN();
    GoToRow(d, c.row);
    PressIn(&d, Qt::Key_Delete);
    for (size_t i = 0; i < c.remaining.size(); ++i) {
      EXPECT_EQ(st().History[i + 1], before[c.remaining[i]]) << i + 1;
    }
    EXPECT_EQ(st().History[20], "");
    EXPECT_EQ(Rows(List1(d))[19], "");
    // The shown rows must follow the state at once, while the dialog is still open.
    EXPECT_EQ(Rows(List1(d))[0], SplitPath(st().History[1]).name);
    // Closes the dialog so that the next case can open it from an enabled main window.
    PressIn(&d, Qt::Key_Escape);
    EXPECT_TRUE(window_->isEnabled());
  }
}

// The rows move under the old selection: a row kept selected would now stand
// for another book, so Enter or Delete must wait until a row is chosen again.
TEST_F(OpenDialogTest, RefilledHistoryRowsHaveNoSelection) {
  for (int k = 1; k <= 5; ++k) history_[k] = "/x/" + std::to_string(k) + ".txt";
  // Deleting entry 2 moves this real book from entry 3 to entry 2, under the row just used. With a
  // selection left there, the next Return would open c.txt and the next Delete would remove it;
  // the other paths lead to no file.
  history_[3] = books() + "c.txt";
  StartOn(books() + "a.txt");
  OpenDialog& d = PressN();
  GoToRow(d, 1);
  PressIn(&d, Qt::Key_Delete);
  EXPECT_TRUE(List1(d).selectedItems().isEmpty());
  EXPECT_EQ(List1(d).currentRow(), -1);
  const auto after_one = st().History;
  PressIn(&d, Qt::Key_Delete);
  PressIn(&d, Qt::Key_Return);
  EXPECT_EQ(st().History, after_one);
  EXPECT_TRUE(d.isVisible());
  EXPECT_EQ(st().TextPath, books() + "a.txt");

  // Opening the book of row 1 (c.txt, moved up to entry 1) refills the rows.
  // At the next showing the keyboard comes back to the list, which then
  // chooses its first row as a list taking the focus does, not row 1.
  GoToRow(d, 1);
  PressIn(&d, Qt::Key_Return);
  ASSERT_EQ(st().TextPath, books() + "c.txt");
  PressN();
  ASSERT_TRUE(List1(d).hasFocus());
  EXPECT_EQ(List1(d).currentRow(), 0);
  ASSERT_EQ(List1(d).selectedItems().size(), 1);
  EXPECT_EQ(List1(d).selectedItems()[0], List1(d).item(0));
}

// Both names were "a?.txt" once: the second opened the first.
TEST_F(OpenDialogTest, NamesCp1251LacksAreShownAndOpenedAsTheyAre) {
  // The two names differ only in a character that CP1251 has no code for. ReaderPath gives the
  // reader's form of such a name, and the different contents show which of the two files was
  // opened.
  Write(ReaderPath("books/a😀.txt"), "Smile.\r\n");
  Write(ReaderPath("books/a😁.txt"), "Grin.\r\n");
  StartOn(books() + "a.txt");
  OpenDialog& d = PressN();
  EXPECT_EQ(Rows(File1(d)),
            (std::vector<std::string>{"a.txt", "a😀.txt", "a😁.txt", "B.TXT", "c.txt"}));
  // The list is asked by the reader's form of the name, while the name field shows the real
  // character.
  ASSERT_TRUE(File1(d).SelectName(ReaderPath("a😁.txt")));
  EXPECT_EQ(Text1(d).text(), QString::fromUtf8("a😁.txt"));
  File1(d).setFocus();
  PressIn(&d, Qt::Key_Return);
  EXPECT_EQ(st().TextPath, books() + ReaderPath("a😁.txt"));
  EXPECT_NE(st().PageText.find("Grin."), std::string::npos);
  EXPECT_EQ(Rows(List1(PressN()))[0], "a😁.txt");
}

TEST_F(OpenDialogTest, AnEntryWhoseBookOrFolderIsGoneOpensNothing) {
  history_[2] = books() + "gone.txt";
  history_[3] = app_dir() + "vanished/x.txt";
  StartOn(books() + "a.txt");
  OpenDialog& d = PressN();
  // Row 1 is a book missing from a folder that exists, row 2 one whose folder is missing too.
  // After each of them the dialog must stay open and OpenBusy must still be kFalse.
  for (int row : {1, 2, 5}) {  // 5 is an empty row
    GoToRow(d, row);
    PressIn(&d, Qt::Key_Return);
    EXPECT_TRUE(d.isVisible()) << row;
    EXPECT_EQ(st().OpenBusy, kFalse);
  }
  EXPECT_EQ(st().TextPath, books() + "a.txt");
  // The whole history is compared: an entry that cannot be opened is neither moved to the top nor
  // removed.
  EXPECT_EQ(st().History, history_);
  EXPECT_FALSE(window_->isEnabled());
  PressIn(&d, Qt::Key_Escape);
  EXPECT_FALSE(d.isVisible());
  EXPECT_TRUE(window_->isEnabled());
  QTRY_VERIFY(window_->isActiveWindow());
}

TEST_F(OpenDialogTest, SaveClipboardWritesTheNamedTextAndOpensIt) {
  struct Case {
    const char* typed;
    const char* file;
    const char* clipboard;
  };
  for (const Case& c :
       {Case{"Book", "Book.txt", "Привет, мир."}, Case{"Book.TXT", "Book.TXT.txt", "Второй текст."},
        Case{"Пусто", "Пусто.txt", ""}}) {
    SCOPED_TRACE(c.typed);
    // The reader is started for the first case only; each later one opens its text over that of
    // the case before.
    if (!window_) StartOn(books() + "a.txt");
    clipboard_.text = Utf8ToCp1251(c.clipboard);
    OpenDialog& d = PressN();
    TypeName(d, c.typed);
    Button(d, "Save ClipBoard").click();

    const std::string path = books() + Utf8ToCp1251(c.file);
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(path, bytes));
    // The file is written in CP1251 with one line end after the clipboard's text.
    EXPECT_EQ(bytes, Utf8ToCp1251(c.clipboard) + "\r\n");
    EXPECT_FALSE(d.isVisible());
    EXPECT_TRUE(window_->isEnabled());
    EXPECT_EQ(st().TextPath, path);
    EXPECT_EQ(st().History[1], path);
  }
}

TEST_F(OpenDialogTest, SaveClipboardThatCannotWriteLeavesEverythingAsItWas) {
  // A folder that already has the name "Book.txt" makes the write for "Book" fail, and does so for
  // root as well, whom file permissions would not stop.
  ASSERT_TRUE(fs::create_directory(dir_.native("books/Book.txt")));
  StartOn(books() + "a.txt");
  clipboard_.text = "text";
  OpenDialog& d = PressN();
  // After the name that cannot be written come a blank one and two with a slash. The checks after
  // the loop make sure that neither of those left anything outside the folder or in a new one.
  for (const char* typed : {"Book", "   ", "../escaped", "sub/name"}) {
    SCOPED_TRACE(typed);
    TypeName(d, typed);
    Button(d, "Save ClipBoard").click();
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(st().TextPath, books() + "a.txt");
    EXPECT_EQ(st().History[1], books() + "a.txt");
  }
  EXPECT_FALSE(fs::exists(dir_.native("escaped.txt")));
  EXPECT_FALSE(fs::exists(dir_.native("books/sub")));
  EXPECT_TRUE(fs::is_directory(dir_.native("books/Book.txt")));
  PressIn(&d, Qt::Key_Escape);
  EXPECT_TRUE(window_->isEnabled());
}

TEST_F(OpenDialogTest, RenameTakesThePositionFileAlongSoTheTextKeepsItsPlace) {
  SavePlace(books() + "c.txt", 3);
  std::string place;
  // The position file has the text's name with .sp as its ending. Its bytes are kept to compare
  // with the file after the renaming.
  ASSERT_TRUE(ReadWholeFile(books() + "c.sp", place));
  StartOn(books() + "a.txt");
  OpenDialog& d = PressN();
  ASSERT_TRUE(File1(d).SelectName("c.txt"));
  // Typed after the selection, because selecting a file puts its own name into the field. The
  // selection says which file is renamed, and the field gives the new name.
  TypeName(d, "d.txt");
  Button(d, "ReName").click();

  EXPECT_EQ(Rows(File1(d)), (std::vector<std::string>{"a.txt", "B.TXT", "d.txt"}));
  EXPECT_EQ(File1(d).SelectedName(), "d.txt");
  EXPECT_FALSE(fs::exists(dir_.native("books/c.sp")));
  std::string moved;
  EXPECT_TRUE(ReadWholeFile(books() + "d.sp", moved));
  EXPECT_EQ(moved, place);

  // The next showing finds the position file with its text and keeps it.
  PressIn(&d, Qt::Key_Escape);
  // Showing the folder deletes position files that have no text beside them, so d.sp survives only
  // if its name matches d.txt.
  PressN();
  EXPECT_TRUE(fs::exists(dir_.native("books/d.sp")));
  File1(d).setFocus();
  PressIn(&d, Qt::Key_End);
  PressIn(&d, Qt::Key_Return);
  EXPECT_EQ(st().TextPath, books() + "d.txt");
  EXPECT_EQ(ShownFirstLine(), "Line 3 of c.txt.");
}

TEST_F(OpenDialogTest, RenameRefusesANameThatIsTakenBlankOrNotPlain) {
  SavePlace(books() + "c.txt", 3);
  SavePlace(books() + "a.txt", 2);
  StartOn(books() + "B.TXT");
  OpenDialog& d = PressN();
  // "B.TXT" is another text and "b.txt" is the same name in another case; then come an empty name,
  // one with a slash, and the parent folder. "c.sp" is the position file of the chosen text
  // itself, and "ab" lacks the .txt ending.
  for (const char* typed : {"B.TXT", "b.txt", "", "x/y.txt", "..", "c.sp", "ab"}) {
    SCOPED_TRACE(typed);
    // Chosen again for each name, as typing has changed the field.
    ASSERT_TRUE(File1(d).SelectName("c.txt"));
    TypeName(d, typed);
    Button(d, "ReName").click();
    EXPECT_TRUE(fs::exists(dir_.native("books/c.txt")));
    EXPECT_TRUE(fs::exists(dir_.native("books/c.sp")));
    EXPECT_EQ(Rows(File1(d)), (std::vector<std::string>{"a.txt", "B.TXT", "c.txt"}));
  }
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(books() + "B.TXT", bytes));
  // A renaming over an existing file would replace it without a word, so the contents of B.TXT are
  // checked and not just its presence.
  EXPECT_EQ(bytes, Book("B.TXT"));
  EXPECT_TRUE(d.isVisible());
}

// The guide, or a book whose folder is gone, starts the dialog on the last
// book read; with no book read, the listener's "Книги", else the home folder.
TEST_F(OpenDialogTest, StartsWhereTheBooksAre) {
  ASSERT_TRUE(fs::create_directories(dir_.native("home/with/Книги")));
  ASSERT_TRUE(fs::create_directories(dir_.native("home/without")));
  const std::string with = app_dir() + "home/with/";
  const std::string without = app_dir() + "home/without/";
  const char* old_home = std::getenv("HOME");
  // Copied before the first setenv, which may overwrite the memory that getenv's pointer leads to.
  const std::string saved_home = old_home == nullptr ? "" : old_home;
  struct Case {
    std::string text, last_read, home, folder, name;
  };
  // In order: a book in an existing folder is itself chosen; the guide, then a missing book, give
  // way to the last one read; with none read, "Книги" in the home folder is taken. A last book
  // whose folder is gone counts as none, which leaves the home folder, and a home that does not
  // exist ends at the root.
  for (const Case& c : {
           Case{books() + "c.txt", books() + "a.txt", without, books(), "c.txt"},
           Case{app_dir() + "Kiv.def", books() + "B.TXT", without, books(), "B.TXT"},
           Case{app_dir() + "gone/x.txt", books() + "a.txt", without, books(), "a.txt"},
           Case{app_dir() + "Kiv.def", "", with, with + Utf8ToCp1251("Книги/"), ""},
           Case{app_dir() + "Kiv.def", app_dir() + "gone/x.txt", without, without, ""},
           Case{app_dir() + "Kiv.def", "", app_dir() + "nohome/", "/", ""},
       }) {
    SCOPED_TRACE(c.text + " " + c.last_read + " " + c.home);
    // The reader of the case before is taken down, dialogs ahead of the main window, so that
    // StartOn starts a new one from this case's settings.
    windows_.reset();
    window_.reset();
    history_ = {};
    history_[1] = c.last_read;
    // The paths here are in the reader's encoding, while the environment needs the name as the
    // file system has it.
    ASSERT_EQ(setenv("HOME", NativeName(c.home).c_str(), 1), 0);
    StartOn(c.text);
    // Set again after the start, so that the dialog meets the missing path itself, whatever the
    // start has put in its place.
    if (c.text.find("gone") != std::string::npos) st().TextPath = c.text;
    OpenDialog& d = PressN();
    EXPECT_EQ(d.findChild<FolderList*>()->Folder(), c.folder);
    EXPECT_EQ(File1(d).Folder(), c.folder);
    EXPECT_EQ(File1(d).SelectedName(), c.name);
    PressIn(&d, Qt::Key_Escape);
  }
  setenv("HOME", saved_home.c_str(), 1);
}

TEST_F(OpenDialogTest, ShowingTheFolderDeletesPositionFilesOfTextsThatAreGone) {
  // gone.txt was never written, so its position file stands alone; c.txt exists, so c.sp must
  // stay. Merely opening the dialog does the clearing, with no key pressed in it.
  SavePlace(books() + "gone.txt", 5);
  SavePlace(books() + "c.txt", 5);
  ASSERT_TRUE(fs::exists(dir_.native("books/gone.sp")));
  StartOn(books() + "a.txt");
  PressN();
  EXPECT_FALSE(fs::exists(dir_.native("books/gone.sp")));
  EXPECT_TRUE(fs::exists(dir_.native("books/c.sp")));
}

TEST(MountPointTest, TheLongestMountPointThatHoldsTheFolder) {
  const std::vector<std::string> mounts = {"/", "/home/", "/home/media/", "/mnt/usb/"};
  struct Case {
    const char* folder;
    const char* mount;
  };
  // Mount points end in a slash, so "/homework/" does not count as lying in "/home/". A folder
  // given without its last slash still matches, as "/mnt/usb" does, and an empty one falls back to
  // the root.
  for (const Case& c : {Case{"/home/user/books/", "/home/"}, Case{"/home/media/x/", "/home/media/"},
                        Case{"/homework/", "/"}, Case{"/mnt/usb", "/mnt/usb/"}, Case{"/tmp/", "/"},
                        Case{"", "/"}}) {
    EXPECT_EQ(MountPointOf(mounts, c.folder), c.mount) << c.folder;
  }
  // The real mount points of the machine, of which only the root, in first place, can be counted
  // on.
  const std::vector<std::string> mounted = MountPoints();
  ASSERT_FALSE(mounted.empty());
  EXPECT_EQ(mounted[0], "/");
}

}  // namespace
}  // namespace chtets
