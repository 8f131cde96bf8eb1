/*
 * Shows the reader's timing values, page size and switches for editing and writes them back into
 * the shared ReaderState. The constructor builds the controls and fills them from the state; after
 * that the state changes only through TakeValues, run by Enter or the OK button. TakeValues reads
 * the fields in order, and either closes the dialog or puts the focus on the first field it could
 * not read. The text colour goes its own way: a click on its label applies it at once through a
 * callback. Closing destroys the dialog, so an instance serves for one showing.
 */
#include "ui/settings_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <cmath>

#include "core/main_form.h"
#include "core/page_assembly.h"
#include "reading/captions.h"
#include "storage/settings_file.h"
#include "ui/accessible_names.h"
#include "ui/dialog_support.h"
#include "ui/keys_until_focused.h"
#include "ui/settings_dialog_voice.h"

namespace chtets {
namespace {

// Group separators are left out, so a page size of 1500 is shown as plain 1500 whatever the user's
// locale puts between thousands.
QLocale UserLocale() {
  QLocale locale;
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  return locale;
}

// Seven significant digits hide the noise of widening a float: 0.1 kept as a float becomes about
// 0.100000001 as a double and is still shown as 0.1.
QString NumberText(double value) { return UserLocale().toString(value, 'g', 7); }

// The number in box in the user's locale; false when it is none.
bool ReadNumber(const QLineEdit* box, double& value) {
  // Spaces around the number are ignored, and infinity or NaN counts as no number. value is
  // overwritten even when the result is false, so callers must test the result first.
  bool ok = false;
  value = UserLocale().toDouble(box->text().trimmed(), &ok);
  return ok && std::isfinite(value);
}

bool ReadFloat(const QLineEdit* box, float& field) {
  double value;
  if (!ReadNumber(box, value)) return false;
  // A number can be finite as a double and still too large for a float: 1e300 is refused here.
  // field is written only after both tests, so a refused box leaves the old setting as it was.
  const float narrowed = static_cast<float>(value);
  if (!std::isfinite(narrowed)) return false;
  field = narrowed;
  return true;
}

// The number in box as a 16-bit page size, a half rounded to the even one.
// A page must be able to hold more than its size, or the size never ends one.
bool ReadPageSize(const QLineEdit* box, double& value, int16_t& size) {
  if (!ReadNumber(box, value)) return false;
  const double rounded = std::nearbyint(value);
  // The range is tested before the cast, because converting a double outside the range of int16_t
  // is undefined. value keeps the unrounded number for the caller: 100.5 gives value 100.5 and
  // size 100.
  if (rounded < INT16_MIN || rounded >= static_cast<double>(kMaxPageLength)) return false;
  size = static_cast<int16_t>(rounded);
  return true;
}

// System colour 22, the light edge of 3D elements.
QColor LightEdgeColour() { return QApplication::palette().color(QPalette::Midlight); }

void SetTextColour(QLabel* label, const QColor& colour) {
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, colour);
  label->setPalette(palette);
}

QLabel* AddColourLabel(QWidget* parent, const char* name, const char* caption, const QColor& text,
                       int top) {
  auto* label =
      AddControl(new QLabel(QString::fromUtf8(caption), parent), name, 2520, top, 1215, 375);
  label->setAlignment(Qt::AlignCenter);
  // A label does not paint its own background by default; without this the black set below would
  // not show.
  label->setAutoFillBackground(true);
  QPalette palette = label->palette();
  palette.setColor(QPalette::Window, Qt::black);
  label->setPalette(palette);
  // Comes after the black background is set, because SetTextColour starts from the label's present
  // palette and changes the text role alone.
  SetTextColour(label, text);
  return label;
}

void AddLabel(QWidget* parent, const char* name, const char* caption, int left, int top,
              int width) {
  AddControl(new QLabel(QString::fromUtf8(caption), parent), name, left, top, width, 375);
}

}  // namespace

SettingsDialog::SettingsDialog(ReaderState& st, std::function<void(const QColor&)> set_text_colour,
                               std::function<void(const std::string&)> say)
    : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint),
      st_(st),
      set_text_colour_(std::move(set_text_colour)),
      say_(std::move(say)) {
  // The dialog is destroyed after it closes, so its owner must hold a pointer that notices this.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QString::fromUtf8("Сервис"));
  SetClientSizeTwips(this, 4335, 3810);
  MoveWindowTwips(this, st_.WinLeft + 3000, st_.WinTop + 3000);
  keys_until_focused_ = new KeysUntilFocused(this);
  // The controls must exist before ShowValues fills them and before the voice and key helpers
  // below are attached to the dialog.
  BuildControls();
  ShowValues();
  new SettingsDialogVoice(this, [this](const std::string& text) { Speak(text); });
  new DialogKeys(this, [this](int key) {
    if (IsEnterKey(key)) {
      // The result is not looked at: Enter counts as handled also when a field was refused and the
      // dialog stays open.
      TakeValues();
      return true;
    }
    if (key == Qt::Key_Escape) {
      close();
      return true;
    }
    return false;
  });
}

QLineEdit* SettingsDialog::AddField(QWidget* parent, const char* name, int left, int top, int width,
                                    const char* tooltip) {
  auto* box = AddControl(new QLineEdit(parent), name, left, top, width, 375);
  box->setToolTip(QString::fromUtf8(tooltip));
  return box;
}

void SettingsDialog::BuildControls() {
  auto* Frame1 = AddControl(new QGroupBox(QString::fromUtf8("К-ты времени"), this), "Frame1", 120,
                            120, 4095, 3615);
  AddLabel(Frame1, "Label1", "Буква:", 120, 240, 700);
  AddLabel(Frame1, "Label2", "Цифра:", 120, 720, 700);
  AddLabel(Frame1, "Label3", "Знаки:", 120, 1200, 700);
  AddLabel(Frame1, "Label7", "Пробел", 120, 1680, 700);
  AddLabel(Frame1, "Label4", "Фрагмент:", 1800, 240, 940);
  AddLabel(Frame1, "Label5", "Умножить:", 1800, 720, 940);
  AddLabel(Frame1, "Label6", "Сложить:", 1800, 1200, 940);
  Text1_ = AddField(Frame1, "Text1", 840, 240, 855, "Секунд на букву");
  Text2_ = AddField(Frame1, "Text2", 840, 720, 855, "Секунд на цифру");
  Text3_ = AddField(Frame1, "Text3", 840, 1200, 855, "Секунд на знаки препинания");
  Text4_ = AddField(Frame1, "Text4", 2760, 240, 975, "Размер странице (в буквах)");
  Text5_ = AddField(Frame1, "Text5", 2760, 720, 975, "Коэффициент умножения времени страницы");
  Text6_ = AddField(Frame1, "Text6", 2760, 1200, 975, "Коэффициент сложения ко времени страницы");
  Check1_ = AddControl(new QCheckBox(QString::fromUtf8("Auto KIV"), Frame1), "Check1", 120, 2160,
                       1335, 375);
  Check1_->setToolTip(QString::fromUtf8("Автозапуск KIV при загрузке"));
  Check2_ = AddControl(new QCheckBox(QString::fromUtf8("Помалкивать"), Frame1), "Check2", 120, 2520,
                       1455, 375);
  Check3_ = AddControl(new QCheckBox(QString::fromUtf8("Как написано"), Frame1), "Check3", 120,
                       2880, 1815, 375);
  Check3_->setToolTip(QString::fromUtf8("Числа и сокращения читать как написаны"));
  Label8_ = AddColourLabel(Frame1, "Label8", "Цвет текста", LightEdgeColour(), 2160);
  // A QLabel has no clicked signal, so the click is caught in eventFilter.
  Label8_->installEventFilter(this);
  AddColourLabel(Frame1, "Label9", "Цвет фона", QColor(0xE0, 0xE0, 0xE0), 2640);

  // Text7 and the two buttons are children of the dialog, not of Frame1, so their positions count
  // from the dialog's corner. Frame1 starts at 120, 120, which puts Text7 at 840, 1680 within it:
  // the column of Text1 and the row of Label7. Being made after Frame1, they lie above it.
  Text7_ = AddField(this, "Text7", 960, 1800, 855, "Секунд на пробел");
  auto* Command3 = AddControl(new QPushButton(QString::fromUtf8("Default"), this), "Command3", 1920,
                              1800, 855, 375);
  Command3->setToolTip(QString::fromUtf8("Значения по умолчанию"));
  connect(Command3, &QPushButton::clicked, this, [this] {
    ShowDefaults();
    Speak(Phrase(Said::kDefaultsShown));
  });
  auto* Command1 =
      AddControl(new QPushButton(QString::fromUtf8("ОК"), this), "Command1", 2880, 1800, 975, 375);
  Command1->setToolTip(QString::fromUtf8("Сохранить новые установки"));
  connect(Command1, &QPushButton::clicked, this, [this] { TakeValues(); });

  // Without this Tab would follow the order of creation and reach Text7 only after the check
  // boxes. Here it comes right after the other per-character times, and the buttons come last.
  QWidget* order[] = {Text1_, Text2_,  Text3_,  Text7_,   Text4_,  Text5_,
                      Text6_, Check1_, Check2_, Check3_, Command3, Command1};
  for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
  for (QLineEdit* box : {Text1_, Text2_, Text3_, Text4_, Text5_, Text6_, Text7_}) {
    box->installEventFilter(this);
  }
  // Comes last, when all the controls to be named have been made.
  NameSettingsControls(this);
}

void SettingsDialog::ShowValues() {
  Text1_->setText(NumberText(st_.SecPerLetter));
  Text2_->setText(NumberText(st_.SecPerDigit));
  Text3_->setText(NumberText(st_.SecPerPunct));
  Text4_->setText(UserLocale().toString(st_.PageSize));
  Text5_->setText(NumberText(st_.PageMul));
  Text6_->setText(NumberText(st_.PageAdd));
  Text7_->setText(NumberText(st_.SecPerSpace));
  Check1_->setChecked(st_.AutoStart != 0);
  Check2_->setChecked(st_.Quiet != 0);
  Check3_->setChecked(st_.AsWritten != 0);
}

// Changes only what the fields show. The state keeps its values until TakeValues, so closing the
// dialog now drops the defaults, and the three check boxes stay as the user left them.
void SettingsDialog::ShowDefaults() {
  const DefaultTimingValues d;
  Text1_->setText(NumberText(d.SecPerLetter));
  Text2_->setText(NumberText(d.SecPerDigit));
  Text3_->setText(NumberText(d.SecPerPunct));
  Text4_->setText(UserLocale().toString(d.PageSize));
  Text5_->setText(NumberText(d.PageMul));
  Text6_->setText(NumberText(d.PageAdd));
  Text7_->setText(NumberText(d.SecPerSpace));
}

bool SettingsDialog::TakeValues() {
  // Cleared first, so that a field refused at an earlier try is not taken for this one's.
  refused_ = nullptr;
  if (TakeEachValue()) {
    // Set before close(), because closeEvent runs inside that call and would otherwise say that
    // the old settings were kept. The object is still there for the lines after it: Qt puts off
    // the deletion of a WA_DeleteOnClose widget until control is back in the event loop.
    taken_ = true;
    close();
    // Said with the switches taken: "Помалкивать" just set keeps it silent.
    Speak(Phrase(Said::kSettingsTaken));
    return true;
  }
  if (refused_ != nullptr) {
    // The focus event also makes eventFilter select the refused text, except in Text7, so that
    // typing replaces it.
    refused_->setFocus(Qt::OtherFocusReason);
    Speak(Phrase(Said::kNotANumber) + SettingsFocusPhrase(refused_));
  }
  return false;
}

// Writes straight into the state with no way back. When Text5 is refused, for example, the three
// times before it and the page size are already in force and the page may have been shown anew,
// while the later fields and the switches keep their old values.
bool SettingsDialog::TakeEachValue() {
  // Each field is taken in turn; the first one that is not a number ends
  // the command, keeping what was taken before it.
  auto refuse = [this](QLineEdit* box) {
    refused_ = box;
    return false;
  };
  if (!ReadFloat(Text1_, st_.SecPerLetter)) return refuse(Text1_);
  if (!ReadFloat(Text2_, st_.SecPerDigit)) return refuse(Text2_);
  if (!ReadFloat(Text3_, st_.SecPerPunct)) return refuse(Text3_);
  double page_number;
  int16_t page_size;
  if (!ReadPageSize(Text4_, page_number, page_size)) return refuse(Text4_);
  // Compares the number as typed, not the rounded one: with 100 stored, typing 100.5 assembles the
  // page again although the size stays 100. An unchanged number leaves the shown page, and with it
  // the caret, alone.
  if (page_number != st_.PageSize) {
    st_.PageSize = page_size;
    // CurLine goes back to the line of the present page, so that the page is assembled again from
    // there with the new size. Both must be set before AssemblePage, which gets everything it
    // works on from the state.
    st_.CurLine = st_.PageLine;
    AssemblePage(st_);
    st_.MainForm->ShowText(st_.PageText);
  }
  st_.PageSize = page_size;
  if (!ReadFloat(Text5_, st_.PageMul)) return refuse(Text5_);
  if (!ReadFloat(Text6_, st_.PageAdd)) return refuse(Text6_);
  if (!ReadFloat(Text7_, st_.SecPerSpace)) return refuse(Text7_);
  // Reached only when every number was read, so the switches change all together or not at all.
  st_.AutoStart = Check1_->isChecked() ? kTrue : kFalse;
  st_.Quiet = Check2_->isChecked() ? kTrue : kFalse;
  st_.AsWritten = Check3_->isChecked() ? kTrue : kFalse;
  return true;
}

void SettingsDialog::Speak(const std::string& text) {
  if (say_ && !text.empty()) say_(text);
}

// Flips between green and the light edge colour, showing the result on the label itself and then
// handing it to the callback. It does not wait for TakeValues, and closing the dialog without
// saving does not undo it.
void SettingsDialog::ToggleTextColour() {
  text_green_ = !text_green_;
  const QColor colour = text_green_ ? QColor(0, 0xFF, 0) : LightEdgeColour();
  SetTextColour(Label8_, colour);
  if (set_text_colour_) set_text_colour_(colour);
}

// Text6 gets the focus at each showing although Text1 is first in the Tab order. The phrase is
// built when the wait ends, so it tells what the field holds at that moment.
void SettingsDialog::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  Text6_->setFocus(Qt::ActiveWindowFocusReason);
  // Said once the keys come here, so that what is typed on goes in the field.
  keys_until_focused_->Wait(
      [this] { Speak(Phrase(Said::kSettingsDialog) + SettingsFocusPhrase(Text6_)); });
}

// Runs for every way of closing, after OK as well as after Escape. taken_ tells them apart: after
// a successful TakeValues nothing is said here, since TakeValues speaks for itself once close()
// returns.
void SettingsDialog::closeEvent(QCloseEvent* event) {
  ReturnToMainWindow(st_);
  event->accept();
  if (!taken_) Speak(Phrase(Said::kSettingsKept));
}

// Watches Label8_ and the seven line boxes. The cast to QLineEdit rests on this: a label takes no
// focus by default, so a FocusIn can only come from a box. Another kind of widget that takes the
// focus must not be given this filter without a test of its type.
bool SettingsDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Label8_ && event->type() == QEvent::MouseButtonRelease) {
    ToggleTextColour();
    return true;
  }
  if (event->type() == QEvent::FocusIn) {
    // The whole number selected, so that typing replaces it. Text7 keeps the
    // caret a click or the program put; a key that brings the focus to a
    // line box selects its text anyway.
    auto* box = static_cast<QLineEdit*>(watched);
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    const bool by_key = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                        reason == Qt::ShortcutFocusReason;
    // After the click that gave the focus has placed its caret, and after
    // the focus has been told: a screen reader reads out a selection made
    // before that as a change of its own, before the field's name, unless
    // a later one replaces it.
    if (box != Text7_ || by_key) QTimer::singleShot(0, box, [box] { box->selectAll(); });
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace chtets
