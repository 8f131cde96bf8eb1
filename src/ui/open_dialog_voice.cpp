/*
 * Puts into words what the open dialog's controls show and passes the words to the say_ callback.
 * The constructor names the controls from one table and walks the same table to decide which of
 * them to watch. From then on there are two sources of speech: the event filter, for focus
 * arriving and F1, and SayRowMoves, for rows changing inside a list. Both build their words with
 * FocusPhrase, which looks at the widget's type and reads its present content, so nothing spoken
 * is stored here.
 */
#include "ui/open_dialog_voice.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <utility>

#include "platform/qt_text.h"
#include "reading/captions.h"
#include "reading/feedback.h"
#include "ui/accessible_names.h"
#include "ui/dialog_support.h"
#include "ui/open_dialog_lists.h"
#include "ui/spoken_list.h"

namespace chtets {
namespace {

// The search starts at size - 2 to step over the closing slash: "/home/books/" has 12 characters,
// the slash found is at 5, and the 5 characters from 6 on give "books". With no earlier slash
// rfind gives npos, and adding 1 wraps it to 0, so the part starts at the beginning. "/" and an
// empty path come back as they are.
std::string LastPart(const std::string& folder) {
  if (folder.size() <= 1) return folder;
  const size_t start = folder.rfind('/', folder.size() - 2) + 1;
  return folder.substr(start, folder.size() - 1 - start);
}

// With no current row the first one is read instead, since FocusPhrase may ask before a row is
// chosen. Folders are told apart before the other two cases, so their captions never go through
// AnnouncedName.
std::string RowName(const QListWidget* list) {
  const QListWidgetItem* item = list->currentItem();
  if (item == nullptr && list->count() > 0) item = list->item(0);
  const std::string name = item != nullptr ? FromQString(item->text()) : "";
  if (qobject_cast<const FolderList*>(list) != nullptr) return Phrase(Said::kFolder) + name;
  if (name.empty()) return Phrase(Said::kEmptySlot);
  return AnnouncedName(name);
}

// The first column is the object name by which the constructor finds the control again. A control
// left out of this table gets no event filter, and so neither its focus nor F1 on it is spoken.
constexpr AccessibleName kNames[] = {
    {"File1", "книги в папке", "Текстовые файлы папки. Буквы ищут имя, Enter открывает книгу"},
    {"Text1", "имя файла", "Имя для записи буфера обмена или для переименования"},
    {"Command2", "записать текст из буфера обмена в файл с этим именем",
     "Записать этот файл с текстом из буфера обмена и открыть его"},
    {"Dir1", "папки", "Папки. Буквы ищут имя, Enter входит в папку"},
    {"Drive1", "диск", "Диски и разделы"},
    {"List1", "прошлые книги", "Выбрать из ранее открывавшихся. Delete убирает из списка"},
    {"Command1", "открыть", "Открыть выбранный файл"},
    {"Command3", "переименовать", "Переименовать выбранный файл в имя из поля имени"},
    {"Command4", "удалить", "Кнопка без действия"},
    {"File2", "файлы положения книг", "Скрытый список"},
};

}  // namespace

OpenDialogVoice::OpenDialogVoice(QWidget* dialog, std::function<void(const std::string&)> say)
    : QObject(dialog), say_(std::move(say)) {
  NameControls(dialog, kNames);
  if (auto* drives = dialog->findChild<QComboBox*>()) {
    // The drop-down list of a combo box is a widget of its own, with an accessible name apart from
    // the box's.
    drives->view()->setAccessibleName(QString::fromUtf8("диски"));
  }
  for (const AccessibleName& c : kNames) {
    auto* w = dialog->findChild<QWidget*>(QString::fromLatin1(c.control));
    if (w == nullptr) continue;
    w->installEventFilter(this);
    auto* list = qobject_cast<QListWidget*>(w);
    if (list == nullptr) continue;
    // The list's own name was said when the focus came in, so a row move says the row alone.
    SayRowMoves(list, this, [this](QListWidget* l) { say_(FocusPhrase(l, false)); });
  }
}

// Focus events are only listened to and still reach the control, hence the false at the end. F1 is
// swallowed so that the control does not act on it too.
bool OpenDialogVoice::eventFilter(QObject* watched, QEvent* event) {
  if (FocusMovedByListener(event)) say_(FocusPhrase(static_cast<QWidget*>(watched), true));
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
    say_(Phrase(Said::kHelpOpenDialog));
    return true;
  }
  return false;
}

std::string FolderPhrase(const FolderList& folders, int books) {
  return Phrase(Said::kFolder) + LastPart(folders.Folder()) + ", " + Phrase(Said::kBooks) +
         std::to_string(books);
}

std::string FocusPhrase(QWidget* w, bool with_list_name) {
  if (auto* list = qobject_cast<QListWidget*>(w)) {
    const bool named = with_list_name && qobject_cast<FolderList*>(list) == nullptr;
    // An empty list says only the count of 0, without its name, even when with_list_name is set.
    if (list->count() == 0) return Phrase(Said::kBooks) + "0";
    return (named ? FromQString(list->accessibleName()) + ", " : std::string()) + RowName(list);
  }
  if (auto* edit = qobject_cast<QLineEdit*>(w)) {
    return Phrase(Said::kNewName) + " " + FromQString(edit->text());
  }
  if (auto* button = qobject_cast<QAbstractButton*>(w)) {
    return FromQString(button->accessibleName().isEmpty() ? button->text()
                                                          : button->accessibleName());
  }
  if (auto* box = qobject_cast<QComboBox*>(w)) {
    return Phrase(Said::kDrive) + FromQString(box->currentText());
  }
  return "";
}

}  // namespace chtets
