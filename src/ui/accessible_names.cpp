/*
 * Gives Qt controls the names and descriptions a screen reader announces, and plain top-level
 * windows a proper role. Tables pair a control's objectName with its texts; NameControls looks
 * each one up under the given window, and the functions for the single windows choose the table.
 * The main window's switches take a second pass, because their names come from SwitchName and
 * their descriptions from their tool tips. Window roles work apart from this, through a factory
 * that Qt calls when it needs an object's accessible interface.
 */
#include "ui/accessible_names.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QDialog>
#include <QMainWindow>
#include <QWidget>

#include "core/main_form.h"
#include "platform/qt_text.h"
#include "reading/feedback.h"
#include "ui/line_edit_accessible.h"

namespace chtets {
namespace {

// The first column must match the objectName exactly, including case; a row that matches nothing
// is skipped silently. It is read as Latin-1 and the other two columns as UTF-8, so only those two
// may hold Cyrillic. Row order has no effect.
constexpr AccessibleName kMainWindow[] = {
    {"Text1", "страница книги", "Текст страницы. Enter читает с курсора, I говорит, где вы"},
    {"Command4", "в начало текста", "Ctrl+Home"},
    {"Command5", "на страницу назад", "Ctrl+PageUp"},
    {"Command11", "в конец текста", "Ctrl+End"},
    {"Command3", "на страницу вперёд", "Ctrl+PageDown"},
    {"Command9", "открыть новую книгу", "Клавиша N"},
    {"Command2", "читать или остановиться", "Enter"},
    {"Command7", "запустить программу речи", "Клавиша S"},
    {"Command1", "читать текст из буфера обмена", "Ctrl+V или Shift+Insert"},
    {"Command8", "записать место и установки", "Клавиша P"},
    {"Command12", "время чтения книги", "Клавиша T"},
    {"Command6", "исправить книгу в редакторе", "Клавиша E"},
    {"Command10", "настройки чтения", "Клавиша O"},
    {"Command13", "исправить замены в редакторе", "Клавиша Z"},
    {"Command14", "сразу к следующей странице", "Ctrl+Enter"},
    {"Command17", "перечитать книгу из файла", "Клавиша R"},
    {"Command21", "чёрный экран", "Пробел включает и выключает, Esc выключает"},
    {"Command20", "шрифт меньше", "Ctrl и минус цифровой клавиатуры"},
    {"Command16", "шрифт больше", "Ctrl и плюс цифровой клавиатуры"},
    {"Label6", "кодировка", "Переключить кодировку, клавиша D"},
    {"Label3", "текст", "Имя книги справа"},
    {"Label2", "имя книги", "Имя текстового файла, клавиша 0 говорит его"},
    {"Label4", "осталось", "Время до конца книги справа"},
    {"Label5", "осталось времени читать", "Клавиша T считает время книги"},
    {"Label7", "прочитано, процентов", "Клавиша I говорит, где вы"},
    {"Label1", "осталось читать страницу, секунд", ""},
};

// The switches: Check1 .. Check7 and the keys that turn them.
constexpr struct {
  const char* control;
  // Selects the name through SwitchName, so this table holds no name text of its own.
  Check check;
  // Added after the tool tip to form the description.
  const char* key;
} kSwitches[] = {{"Check1", Check::Check1, "Клавиша F4"}, {"Check2", Check::Check2, "Клавиша F2"},
                 {"Check3", Check::Check3, "Клавиша F3"}, {"Check4", Check::Check4, "Клавиша F5"},
                 {"Check6", Check::Check6, "Клавиша F7"}, {"Check7", Check::Check7, "Клавиша F6"}};

// Text1, Check1, Command1 and others also occur in the main window's tables with other meanings,
// so these rows fit only the settings dialog.
constexpr AccessibleName kSettings[] = {
    {"Text1", "секунд на букву", "Буква"},
    {"Text2", "секунд на цифру", "Цифра"},
    {"Text3", "секунд на знак препинания", "Знаки"},
    {"Text7", "секунд на пробел", "Пробел"},
    {"Text4", "размер страницы в буквах", "Фрагмент"},
    {"Text5", "множитель времени страницы", "Умножить"},
    {"Text6", "добавка ко времени страницы, секунд", "Сложить"},
    {"Check1", "запускать программу речи при старте", "Auto KIV"},
    {"Check2", "помалкивать: не говорить о действиях",
     "Клавиши не говорят, что сделали; имена книг по цифрам остаются"},
    {"Check3", "как написано: числа и сокращения не читать словами",
     "Римские цифры, годы и сокращения идут к голосу как написаны. Клавиша F11"},
    {"Label8", "цвет текста", "Щелчок меняет цвет текста страницы"},
    {"Label9", "цвет фона", ""},
    {"Command3", "значения по умолчанию", "Показать встроенные значения"},
    {"Command1", "ОК", "Сохранить новые установки, Enter"},
};

constexpr AccessibleName kTextTime[] = {
    {"Text1", "всего времени", "Время чтения всей книги"},
    {"Text2", "осталось времени", "Время чтения до конца книги"},
    {"Text3", "прочитано", "Доля прочитанного"},
};

// Qt passes a class name and the object; the name is ignored and the object alone decides.
// Returning null leaves the object to the other factories, and Qt takes ownership of an interface
// that is returned. Line boxes are tried first, since the window test below would turn down one
// that sits inside a window.
QAccessibleInterface* ProgramAccessible(const QString&, QObject* object) {
  if (QAccessibleInterface* box = LineEditAccessible::For(object)) return box;
  auto* widget = qobject_cast<QWidget*>(object);
  // QDialog and QMainWindow already get fitting roles from Qt's own widget factory, and popups and
  // tool tips are left to it as well.
  if (widget == nullptr || !widget->isWindow() || qobject_cast<QDialog*>(widget) != nullptr ||
      qobject_cast<QMainWindow*>(widget) != nullptr || widget->windowType() == Qt::Popup ||
      widget->windowType() == Qt::ToolTip) {
    return nullptr;
  }
  // A plain QWidget opened with the Qt::Dialog type counts as a dialog; other types, such as the
  // Qt::Tool of BlackScreenWindow, count as windows.
  const bool dialog = widget->windowType() == Qt::Dialog;
  return new QAccessibleWidget(widget, dialog ? QAccessible::Dialog : QAccessible::Window);
}

}  // namespace

void NameControls(QWidget* window, std::span<const AccessibleName> names) {
  for (const AccessibleName& n : names) {
    // The search is recursive, so controls nested in panels are found too.
    auto* w = window->findChild<QWidget*>(QString::fromLatin1(n.control));
    if (w == nullptr) continue;
    w->setAccessibleName(QString::fromUtf8(n.name));
    w->setAccessibleDescription(QString::fromUtf8(n.description));
  }
}

void NameMainWindowControls(QWidget* main_window) {
  NameControls(main_window, kMainWindow);
  for (const auto& s : kSwitches) {
    auto* w = main_window->findChild<QAbstractButton*>(QString::fromLatin1(s.control));
    if (w == nullptr) continue;
    w->setAccessibleName(ToQString(SwitchName(s.check)));
    // The tool tip is read once, here, so it must be set before this call, and a later change does
    // not reach the description. For Check1 the result is its tool tip followed by ". Клавиша F4".
    w->setAccessibleDescription(w->toolTip() + ". " + QString::fromUtf8(s.key));
  }
}

void NameSettingsControls(QWidget* dialog) { NameControls(dialog, kSettings); }

void NameTextTimeControls(QWidget* window) { NameControls(window, kTextTime); }

void InstallWindowRoles() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  // Qt asks the factory installed last first, so this one comes before the one QtWidgets installs
  // with the application object.
  QAccessible::installFactory(ProgramAccessible);
}

}  // namespace chtets
