/*
 * Lets the user pick a text and leads the ways of opening one (double click, Enter, the Open
 * button, the history, a saved clipboard) through OpenUnlessBusy into Open2, which opens what
 * File1 has selected. Dir1 takes a new folder first; Drive1 and File1 then follow the cleaned form
 * it reports. OpenBusy in the shared ReaderState holds off a second open, and ShowDialog clears
 * it, so the dialog has to be brought up through ShowDialog. Speech made while it is open goes
 * through SayHere, whose record SaveClipboard relies on.
 */
#include "ui/open_dialog.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include "core/main_form.h"
#include "core/book_names.h"
#include "core/text_loader.h"
#include "platform/program_folder.h"
#include "platform/qt_text.h"
#include "reading/captions.h"
#include "reading/feedback.h"
#include "reading/open_text.h"
#include "storage/position_file.h"
#include "ui/dialog_support.h"
#include "ui/keys_until_focused.h"
#include "ui/open_dialog_files.h"
#include "ui/open_dialog_lists.h"
#include "ui/open_dialog_voice.h"

namespace chtets {
namespace {

// The books File1 lists: every name ending as a book the reader opens does.
const std::string& BookPatterns() {
  // Built on the first call and kept from then on, so the pointer BuildControls takes with c_str()
  // stays valid. Endings .a and .b would give "*.a;*.b", which FileList splits again at the ';'.
  static const std::string patterns = [] {
    std::string p;
    for (std::string_view ending : kBookEndings) p += (p.empty() ? "*" : ";*") + std::string(ending);
    return p;
  }();
  return patterns;
}

}  // namespace
namespace {

QPushButton* AddButton(QWidget* parent, const char* name, const char* caption, const char* tooltip,
                       int left, int top, int width, int height) {
  auto* button = new QPushButton(QString::fromUtf8(caption), parent);
  if (tooltip != nullptr) button->setToolTip(QString::fromUtf8(tooltip));
  return AddControl(button, name, left, top, width, height);
}

void AddLine(QWidget* parent, const char* name, int top) {
  auto* line = new QFrame(parent);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  AddControl(line, name, 9720, top, 1080, 30);
}

bool IsKey(QEvent* event, int key) {
  return event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == key;
}

bool IsEnter(QEvent* event) {
  return event->type() == QEvent::KeyPress && IsEnterKey(static_cast<QKeyEvent*>(event)->key());
}

// Compares whole paths byte by byte, letter case included. No separator is put between AppDir and
// the file name, so AppDir has to end in '/' for a match.
bool IsDefaultText(const ReaderState& st, const PathParts& parts) {
  std::string path = parts.folder;
  path.append(parts.name);
  std::string default_text = st.AppDir;
  default_text.append(kDefaultTextName);
  return path == default_text;
}

}  // namespace

OpenDialog::OpenDialog(Reader& r)
    : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint),
      r_(r) {
  setWindowTitle(QString::fromUtf8("Открыть"));
  SetClientSizeTwips(this, 10905, 7005);
  BuildControls();
  // Esc leaves the dialog from any of its controls; Enter presses the
  // focused button.
  new DialogKeys(this, [this](int key) {
    if (key == Qt::Key_Escape) {
      close();
      return true;
    }
    if (auto* button = qobject_cast<QPushButton*>(focusWidget()); button && IsEnterKey(key)) {
      button->click();
      return true;
    }
    return false;
  });
}

void OpenDialog::BuildControls() {
  auto* Frame2 =
      AddControl(new QGroupBox(QString::fromUtf8("Новые"), this), "Frame2", 0, 0, 6015, 6855);
  File1_ = AddControl(new FileList(Frame2, BookPatterns().c_str(), false), "File1", 120, 240,
                      5775, 5940);
  Text1_ = AddControl(new QLineEdit(Frame2), "Text1", 120, 6360, 4335, 405);
  auto* Command2 = AddButton(this, "Command2", "Save ClipBoard",
                             "Записать это файл с текстом из КлипБорда", 4560, 6360, 1335, 375);
  File2_ = AddControl(new FileList(this, "*.sp", true), "File2", 4680, 360, 1095, 870);
  File2_->hide();
  Dir1_ = AddControl(new FolderList(this), "Dir1", 6120, 120, 3495, 2340);
  BuildHistoryControls();
  auto* Command1 = AddButton(this, "Command1", "Open", "Открыть файл", 9720, 120, 1095, 495);
  QFont bold = Command1->font();
  bold.setBold(true);
  Command1->setFont(bold);
  auto* Command3 =
      AddButton(this, "Command3", "ReName", "Переименовать файл", 9720, 1080, 1095, 375);
  auto* Command4 = AddButton(this, "Command4", "Delete", nullptr, 9720, 1560, 1095, 375);
  Drive1_ = AddControl(new DriveList(this), "Drive1", 9720, 2160, 1095, 315);
  AddLine(this, "Line2", 720);
  AddLine(this, "Line1", 2040);

  // The lists first, so that a listener reaches the folders and the history
  // from the files in one key.
  QWidget* order[] = {File1_,   Dir1_,    Drive1_,  List1_,  Text1_,
                      Command2, Command1, Command3, Command4};
  // Each call puts one control right after the one before it, so the pairs are linked from first
  // to last. List1_ is among them, which is why BuildHistoryControls has to run earlier.
  for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

  // A null item comes when the list is cleared. Text1 is then left alone, so a typed name survives
  // a change of folder; moving to another row replaces it.
  connect(File1_, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* now) {
    if (now != nullptr) Text1_->setText(now->text());
  });
  connect(File1_, &QListWidget::itemDoubleClicked, this, [this] { OpenUnlessBusy(); });
  File1_->installEventFilter(this);
  Text1_->installEventFilter(this);
  // Neither signal comes from a folder set by the program: folder_changed is emitted when a row is
  // activated, drive_chosen when the user picks a drive. The handlers can therefore set both lists
  // without calling themselves again.
  connect(Dir1_, &FolderList::folder_changed, this, [this] { OnFolderChanged(); });
  connect(Drive1_, &DriveList::drive_chosen, this, [this] { OnDriveChosen(); });
  connect(Command1, &QPushButton::clicked, this, [this] { OpenUnlessBusy(); });
  connect(Command2, &QPushButton::clicked, this, [this] { SaveClipboard(); });
  connect(Command3, &QPushButton::clicked, this, [this] { RenameSelected(); });
  new OpenDialogVoice(this, [this](const std::string& text) { SayHere(text); });
  keys_until_focused_ = new KeysUntilFocused(this);
}

void OpenDialog::BuildHistoryControls() {
  AddControl(new QGroupBox(QString::fromUtf8("Прошлые"), this), "Frame1", 6120, 2520, 4695, 4335);
  List1_ = AddControl(new QListWidget(this), "List1", 6240, 2760, 4455, 3960);
  List1_->setToolTip(QString::fromUtf8("Выбрать из ранее открывавшихся (DEL -убрать из списка)"));
  SelectWithTheKeyboard(List1_);
  connect(List1_, &QListWidget::itemDoubleClicked, this, [this] { OpenFromHistory(); });
  List1_->installEventFilter(this);
}

void OpenDialog::ShowDialog() {
  ReaderState& st = r_.st;
  // Open2 hides the dialog and leaves loaded_ true, so after an open the window comes back where
  // the user left it. closeEvent resets the flag, and the next showing places it afresh.
  if (!loaded_) {
    loaded_ = true;
    MoveWindowTwips(this, st.WinLeft + 300, st.WinTop + 400);
    File1_->setFocus();
  }
  // Open2 leaves the flag set when it has a text to open; without this line OpenUnlessBusy could
  // refuse the opens that follow.
  st.OpenBusy = kFalse;
  // Where the books are: the book's own folder, the last one read beside the
  // guide, else the listener's books or home.
  const PathParts parts = SplitPath(st.TextPath);
  const std::string home = CurrentUserPlaces().home;
  for (const StartPlace& place : StartPlaces(st.TextPath, IsDefaultText(st, parts), st.History,
                                             home.empty() ? home : ReaderPath(home))) {
    if (ShowFolder(place.folder, place.name)) break;
  }
  FillHistoryRows();
  show();
  raise();
  activateWindow();
  // Read before the callback below can speak and so put the dialog's own words on the clipboard.
  clipboard_before_ = r_.clipboard.Text();
  said_.clear();
  // Where it is, then the book the file list starts on (when there is one),
  // once the keys come here: said sooner, the listener's next key would go
  // to the main window.
  keys_until_focused_->Wait([this] {
    const std::string place = Phrase(Said::kOpenDialog) + FolderPhrase(*Dir1_, File1_->count());
    SayHere(File1_->count() == 0 ? place : place + ". " + FocusPhrase(File1_, false));
  });
}

bool OpenDialog::ShowFolder(const std::string& folder, const std::string& name) {
  if (!Dir1_->SetFolder(folder)) return false;
  Drive1_->ShowDriveOf(Dir1_->Folder());
  if (!File1_->SetFolder(Dir1_->Folder())) return false;
  // The text shown is the one the list starts on, so that the listener hears
  // its name and "Open" reopens it.
  File1_->SelectName(name);
  // SelectName may just have filled Text1 through currentItemChanged. Setting it again shows a
  // name that is missing from the list too, and clears the field for an empty one.
  Text1_->setText(PathToQString(name));
  File2_->SetFolder(File1_->Folder());
  PurgePositionFiles(File1_->Folder());
  return true;
}

void OpenDialog::OpenUnlessBusy() {
  if (r_.st.OpenBusy == kFalse) Open2();
}

void OpenDialog::Open2() {
  ReaderState& st = r_.st;
  st.OpenBusy = kTrue;
  // With no row selected the current text is reopened from its own folder. If that folder cannot
  // be listed or lacks the file, the name stays empty and the open ends below.
  if (File1_->SelectedName().empty()) {
    const PathParts parts = SplitPath(st.TextPath);
    if (File1_->SetFolder(parts.folder)) File1_->SelectName(parts.name);
  }
  const std::string name = File1_->SelectedName();
  if (name.empty()) {
    // Nothing to open; the next request may try again.
    st.OpenBusy = kFalse;
    return;
  }
  // The file's own folder, where it was found, even when Dir1 shows another.
  const std::string path = File1_->Folder() + name;
  hide();
  ReturnToMainWindow(st);
  Say(r_, OpenText(r_, path) ? OpenedPhrase(st, path) : OpenFailure(st, path));
}

void OpenDialog::OnFolderChanged() {
  File1_->SetFolder(Dir1_->Folder());
  if (Dir1_->hasFocus()) SayHere(FolderPhrase(*Dir1_, File1_->count()));
}

void OpenDialog::SayHere(const std::string& text) {
  Say(r_, text);
  // With Quiet set, said_ keeps the last phrase recorded, which the clipboard may still hold.
  if (r_.st.Quiet == kFalse) said_ = text;
}

void OpenDialog::OnDriveChosen() {
  if (Dir1_->SetFolder(Drive1_->Drive())) {
    OnFolderChanged();
  } else {
    // An unreadable drive: the list goes back to the drive still shown.
    Drive1_->ShowDriveOf(Dir1_->Folder());
  }
}

// A list filled anew has no row chosen: the entries have moved under the old
// one, which would now stand for another book.
void OpenDialog::FillHistoryRows() {
  List1_->clear();
  // History counts from 1 and rows from 0, so entry k is in row k - 1. Empty entries get a row
  // too, or the row + 1 that finds an entry again would be off.
  for (int k = 1; k <= kHistorySize; ++k) {
    auto* row = new QListWidgetItem(PathToQString(SplitPath(r_.st.History[k]).name), List1_);
    // A screen reader names an empty row as the dialog itself says it.
    if (row->text().isEmpty())
      row->setData(Qt::AccessibleTextRole, ToQString(Phrase(Said::kEmptySlot)));
  }
}

void OpenDialog::OpenFromHistory() {
  const int row = List1_->currentRow();
  if (row < 0 || r_.st.History[row + 1].empty()) return;
  const PathParts parts = SplitPath(r_.st.History[row + 1]);
  if (!Dir1_->SetFolder(parts.folder)) return;
  Drive1_->ShowDriveOf(Dir1_->Folder());
  // Stopping here matters: with no row selected Open2 would fall back to the current text and
  // reopen that in place of the chosen one. The new folder stays on show.
  if (!File1_->SetFolder(Dir1_->Folder()) || !File1_->SelectName(parts.name)) return;
  OpenUnlessBusy();
}

void OpenDialog::RemoveFromHistory() {
  const int row = List1_->currentRow();
  if (row < 0) return;
  auto& history = r_.st.History;
  // Row 2 stands for entry 3, so entries 4 to 20 move to 3 to 19; for the last row the loop does
  // not run. The last entry is cleared by hand, as a moved-from string has no defined content.
  for (int k = row + 1; k < kHistorySize; ++k) history[k] = std::move(history[k + 1]);
  history[kHistorySize].clear();
  FillHistoryRows();
}

void OpenDialog::SaveClipboard() {
  const std::string typed = PathFromQString(Text1_->text());
  if (Text1_->text().trimmed().isEmpty()) return;
  const std::string name = ClipboardBookName(typed);
  const std::string& folder = Dir1_->Folder();
  std::string text = r_.clipboard.Text();
  // If the clipboard holds just what the dialog said last, speech has replaced the user's text and
  // the earlier copy is written. A text copied since then differs from said_ and is written as it
  // is.
  if (!said_.empty() && text == said_) text = clipboard_before_;
  if (!WriteClipboardBook(folder, name, text)) return;
  if (!File1_->SetFolder(folder) || !File1_->SelectName(name)) return;
  OpenUnlessBusy();
}

void OpenDialog::RenameSelected() {
  const std::string from = File1_->SelectedName();
  const std::string to = PathFromQString(Text1_->text());
  if (from.empty() || to == from) return;
  if (!RenameBook(File1_->Folder(), from, to)) return;
  // Refresh rebuilds the rows and loses the selection, so the new name is looked up again. One
  // whose ending is not in BookPatterns has no row, and nothing is selected.
  File1_->Refresh();
  File1_->SelectName(to);
}

// Esc and the close box both come here. Open2 uses hide(), which sends no close event, and so
// calls ReturnToMainWindow itself.
void OpenDialog::closeEvent(QCloseEvent* event) {
  loaded_ = false;
  ReturnToMainWindow(r_.st);
  event->accept();
}

bool OpenDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Text1_ && event->type() == QEvent::FocusIn) {
    // Put off to the next turn of the event loop: on a mouse click the press arrives after the
    // focus and would drop a selection made now.
    QTimer::singleShot(0, Text1_, [this] { Text1_->selectAll(); });
  } else if (watched == File1_ && IsEnter(event)) {
    OpenUnlessBusy();
    return true;
  } else if (watched == List1_ && IsEnter(event)) {
    OpenFromHistory();
    return true;
  } else if (watched == List1_ && IsKey(event, Qt::Key_Delete)) {
    RemoveFromHistory();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace chtets
