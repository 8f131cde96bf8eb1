/*
 * Builds the main window's widgets from a table and hands back pointers to those the rest of the
 * program needs. BuildMainWindowLayout fixes the form's size, makes the text box, one widget per
 * table entry, the separators and the timers, all as children of the form, which therefore owns
 * them. The pointers are then found again by objectName, so a name in the table and the name
 * looked up must agree, and the widgets must exist before the lookups. Coordinates stay in twips
 * until a widget is placed.
 */
#include "ui/main_window_layout.h"

#include <QFrame>
#include <QPalette>

#include "ui/fonts.h"

namespace chtets {
namespace {

// Switch is a button that stays down; StatusLabel is a label painted grey on black.
enum class Kind { Button, Switch, Label, StatusLabel };
enum class Look { Plain, Bold, SmallSerif };

// One row of the table. The last two members have defaults, so a row gives them only when it
// differs from plain, uncentred text.
struct LayoutEntry {
  Kind kind;
  const char* name;
  const char* caption;           // UTF-8
  const char* tooltip;           // UTF-8; empty for none
  int left, top, width, height;  // twips
  Look look = Look::Plain;
  bool centred = false;
};

// Widgets are created in this order, which in Qt also sets the initial Tab order, so moving a row
// changes how the focus travels. For example Command4, at 9120, 120 and sized 855 by 375 twips,
// lands at pixel 608, 8 and is 57 by 25 pixels.
constexpr LayoutEntry kControls[] = {
    {Kind::Button, "Command4", "В начало", "В начало текста", 9120, 120, 855, 375},
    {Kind::Button, "Command5", "Назад", "На страницу назад", 10080, 120, 855, 375},
    {Kind::Button, "Command11", "В конец", "В конец текста", 9120, 480, 855, 375},
    {Kind::Button, "Command3", "Вперед", "На страницу вперед", 10080, 480, 855, 375},
    {Kind::Button, "Command9", "NewText", "Открыть новый текст", 9120, 1080, 855, 855},
    {Kind::Button, "Command2", "Пуск", "Читать/Остановиться", 10080, 1080, 855, 855, Look::Bold},
    {Kind::Button, "Command7", "Halvo", "Запустить Halvo", 9120, 2160, 855, 375},
    {Kind::Button, "Command1", "From Clip", "Вставить текст из КлипБорда", 10080, 2160, 855, 375},
    {Kind::Button, "Command8", "Save Pos", "Запись позиции и установок", 9120, 2520, 855, 375},
    {Kind::Button, "Command12", "TextTime", "Расчитать продолжительность текста", 10080, 2520, 855,
     375},
    {Kind::Button, "Command6", "EditText", "Корректировка текста", 9120, 3000, 855, 375},
    {Kind::Button, "Command10", "Servis", "Настройки чтения (O)", 10080, 3000, 855, 735},
    {Kind::Button, "Command13", "Zamena", "Корректировка замен", 9120, 3360, 855, 375},
    {Kind::Button, "Command14", "Jump", "Прыгнуть на следующий фрагмент", 9120, 3840, 855, 375},
    {Kind::Button, "Command17", "ReLoad", "Перезагрузить текст", 10080, 3840, 855, 375},
    {Kind::Switch, "Check6", "En->Rus", "Английские в Русские", 9120, 4320, 855, 375},
    {Kind::Button, "Command21", "BlackScr", "Черный экран", 10080, 4320, 855, 375},
    {Kind::Switch, "Check7", "Стихи ", "Чтение стихов", 9120, 4680, 855, 375},
    {Kind::Button, "Command20", "F-", "Уменьшить", 10080, 4680, 375, 375},
    {Kind::Button, "Command16", "F+", "Увеличить", 10560, 4680, 375, 375},
    {Kind::Switch, "Check3", "NoKeep", "Не возвращать фокус", 9120, 5280, 855, 375},
    {Kind::Switch, "Check4", "NoPeren", "Убрать переносы слов", 10080, 5280, 855, 375},
    {Kind::Switch, "Check1", "NoSave", "Ничего не запомитать", 9120, 5640, 855, 375},
    {Kind::Switch, "Check2", "NoCurs", "Не водить курсор", 10080, 5640, 855, 375},
    {Kind::Label, "Label6", "Win (ANSI)", "Переключить кодировку", 10095, 6120, 840, 255,
     Look::SmallSerif, true},
    {Kind::Label, "Label3", "Текст:", "", 0, 7425, 615, 255, Look::Bold},
    {Kind::StatusLabel, "Label2", "", "Имя текстового файла", 720, 7395, 6495, 255},
    {Kind::Label, "Label4", "Ост:", "", 7440, 7425, 495, 255, Look::Bold},
    {Kind::StatusLabel, "Label5", "", "Осталось времени читать", 7920, 7395, 1335, 255, Look::Plain,
     true},
    {Kind::StatusLabel, "Label7", "", "Прочитано в %", 9420, 7395, 510, 255, Look::Plain, true},
    {Kind::StatusLabel, "Label1", "", "Осталось читать страницу", 10080, 7395, 855, 255,
     Look::Plain, true},
};

// The separators of the button column: from x 9120 to 10920 at these y.
constexpr int kLineYs[] = {960, 2040, 5160};
constexpr int kLineLeft = 9120;
constexpr int kLineRight = 10920;

// 11025 by 7755 twips make a form of 735 by 517 pixels.
constexpr int kFormWidth = 11025;
constexpr int kFormHeight = 7755;

// The caption colour of the status labels: the desktop's scroll-bar grey,
// fixed so that it always stands out on their black.
const QColor kStatusText(0xC8, 0xC8, 0xC8);
const QColor kPageText(0xE0, 0xE0, 0xE0);

// The divisions are whole-number ones and drop any remainder. The values used here are all
// multiples of 15, so nothing is lost; a new one that is not would shift by part of a pixel.
QRect Twips(int left, int top, int width, int height) {
  return QRect(left / kTwipsPerPixel, top / kTwipsPerPixel, width / kTwipsPerPixel,
               height / kTwipsPerPixel);
}

QFont FontOf(Look look) {
  switch (look) {
    case Look::Bold:
      return LayoutFont("MS Sans Serif", 8.25, true);
    case Look::SmallSerif:
      return LayoutFont("MS Serif", 6.75);
    case Look::Plain:
      // Plain leaves the switch for the return below, which also gives any other value a usable
      // font.
      break;
  }
  return LayoutFont("MS Sans Serif", 8.25);
}

// Works on a copy of the widget's palette and sets it back, so the other roles keep their colours.
// setColor without a group sets the active, inactive and disabled colours alike, so the look does
// not change when the window loses the focus.
void PaintOn(QWidget* widget, QPalette::ColorRole background, const QColor& back,
             QPalette::ColorRole foreground, const QColor& fore) {
  QPalette palette = widget->palette();
  palette.setColor(background, back);
  palette.setColor(foreground, fore);
  widget->setPalette(palette);
}

// The form becomes the parent and so deletes the widget; the pointer returned need not be kept, as
// the objectName set here is enough to find it.
QWidget* MakeControl(QWidget* form, const LayoutEntry& entry) {
  const QString caption = QString::fromUtf8(entry.caption);
  QWidget* widget;
  if (entry.kind == Kind::Button || entry.kind == Kind::Switch) {
    auto* button = new QPushButton(caption, form);
    // A switch stays pressed while ticked.
    button->setCheckable(entry.kind == Kind::Switch);
    widget = button;
  } else {
    auto* label = new ClickableLabel(form);
    // A file name is shown as written, never read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setText(caption);
    if (entry.centred) label->setAlignment(Qt::AlignCenter);
    if (entry.kind == Kind::StatusLabel) {
      // A label does not fill its background by default; without this the black set on the next
      // line would not show.
      label->setAutoFillBackground(true);
      PaintOn(label, QPalette::Window, Qt::black, QPalette::WindowText, kStatusText);
    }
    widget = label;
  }
  widget->setObjectName(QString::fromLatin1(entry.name));
  widget->setToolTip(QString::fromUtf8(entry.tooltip));
  widget->setGeometry(Twips(entry.left, entry.top, entry.width, entry.height));
  // A switch takes its own font whatever the row's look says, so giving a Switch row a look has no
  // effect.
  widget->setFont(entry.kind == Kind::Switch ? LayoutFont("MS Serif", 8.25) : FontOf(entry.look));
  return widget;
}

// At 9015 twips the box is 601 pixels wide, which leaves 7 pixels before the button column at 608.
// A text box draws with the Base and Text roles, where the labels use Window and WindowText.
TextBox* MakeText1(QWidget* form) {
  auto* text = new TextBox(form);
  text->setObjectName("Text1");
  text->setGeometry(Twips(0, 0, 9015, 7335));
  text->setFont(LayoutFont("Arial", 9.75));
  PaintOn(text, QPalette::Base, Qt::black, QPalette::Text, kPageText);
  return text;
}

// Each name belongs to the y at the same index of kLineYs, so the two lists must keep the same
// order and length.
void MakeLines(QWidget* form) {
  const char* names[] = {"Line3", "Line1", "Line6"};
  for (int i = 0; i < 3; ++i) {
    auto* line = new QFrame(form);
    line->setObjectName(QString::fromLatin1(names[i]));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    // The added pixel makes the right end inclusive: from 608, a width of 120 + 1 reaches pixel
    // 728, which is 10920 / 15.
    line->setGeometry(kLineLeft / kTwipsPerPixel, kLineYs[i] / kTwipsPerPixel,
                      (kLineRight - kLineLeft) / kTwipsPerPixel + 1, 1);
  }
}

// Intervals are in milliseconds and go by position: index 0 is Timer1 at 50, index 1 is Timer2 at
// 60000, one minute.
std::array<QTimer*, 5> MakeTimers(QWidget* form) {
  constexpr int kIntervals[] = {50, 60000, 20000, 100, 500};
  std::array<QTimer*, 5> timers{};
  for (int i = 0; i < 5; ++i) {
    timers[i] = new QTimer(form);
    timers[i]->setObjectName(QString("Timer%1").arg(i + 1));
    timers[i]->setInterval(kIntervals[i]);
  }
  // Index 2 is Timer3, the one timer started here; the others wait for a start elsewhere.
  timers[2]->start();
  return timers;
}

// Looks only among the form's own children, not inside them, and gives null when no child has both
// that name and type T.
template <typename T>
T* Named(QWidget* form, const char* name) {
  return form->findChild<T*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
}

}  // namespace

MainWindowControls BuildMainWindowLayout(QWidget* form) {
  form->setFixedSize(kFormWidth / kTwipsPerPixel, kFormHeight / kTwipsPerPixel);
  form->setFont(FontOf(Look::Plain));
  MainWindowControls controls;
  controls.Text1 = MakeText1(form);
  for (const LayoutEntry& entry : kControls) MakeControl(form, entry);
  MakeLines(form);

  // The order must be that of Caption, since callers index with its values. Label3 and Label4 are
  // fixed captions and are left out.
  const char* labels[] = {"Label1", "Label2", "Label5", "Label6", "Label7"};
  for (size_t i = 0; i < controls.labels.size(); ++i)
    controls.labels[i] = Named<ClickableLabel>(form, labels[i]);
  controls.Command2 = ButtonNamed(form, "Command2");
  // The order must be that of Check, for the same reason; there is no Check5, so index 4 is
  // Check6.
  const char* checks[] = {"Check1", "Check2", "Check3", "Check4", "Check6", "Check7"};
  for (size_t i = 0; i < controls.checks.size(); ++i)
    controls.checks[i] = ButtonNamed(form, checks[i]);
  controls.timers = MakeTimers(form);
  return controls;
}

// Gives null for the name of a label too, since the type must match as well.
QPushButton* ButtonNamed(QWidget* form, const char* name) { return Named<QPushButton>(form, name); }

}  // namespace chtets
