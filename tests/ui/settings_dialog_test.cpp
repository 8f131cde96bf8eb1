/*
 * Opens a real settings dialog over an in-memory reader and checks what it shows, what it takes
 * from its fields and what it leaves alone. The fixture fills the reader's state, and the tests
 * then work the dialog through keys, clicks and field texts and read the result back from that
 * state and the fake main window. Edits stay in the fields until "ОК", which takes them in a fixed
 * order and stops at the first bad one. The main window starts disabled, so its being enabled
 * again shows that the dialog was left.
 */
#include "ui/settings_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "fakes/fakes.h"
#include "storage/settings_file.h"
#include "ui/qt_test_app.h"

namespace chtets {
namespace {

// A settings dialog over a reader with a text of 20 short sentences, shown
// in a Russian locale (decimal comma) while the main window is disabled.
class SettingsDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The application object must exist before any widget is made.
    testing::TestApp();
    saved_locale_ = QLocale();
    // Set before the dialog is built, so that numbers are written and read with a comma. The
    // default locale belongs to the whole process, hence the saved copy that TearDown puts back.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    ReaderState& st = w_.st;
    for (int i = 1; i <= 20; ++i) st.Lines.Set(i, "Line " + std::to_string(i) + ".");
    st.LineCount = 20;
    st.PageSize = 3000;
    st.SecPerLetter = 0.05f;
    st.SecPerDigit = 0.2f;
    st.SecPerPunct = 0.1f;
    st.SecPerSpace = 0.01f;
    st.PageMul = 1.5f;
    st.PageAdd = 0.25f;
    st.AutoStart = kTrue;
    st.PageLine = 5;
    // Differs from PageLine, so a test can tell whether the page was built again and from which of
    // the two lines.
    st.CurLine = 9;
    Open();
  }

  // The dialog loaded anew, as each "Servis" does.
  void Open() {
    // Deleting null is harmless: dialog_ is null on the first call, and also if the old dialog has
    // already been destroyed.
    delete dialog_;
    w_.form.SetWindowEnabled(false);
    dialog_ = new SettingsDialog(w_.st, [this](const QColor& c) { text_colours_.push_back(c); });
    dialog_->show();
  }

  // The dialog goes while w_, whose state it was given, is still alive; QPointer does not own it.
  void TearDown() override {
    delete dialog_;
    QLocale::setDefault(saved_locale_);
  }

  // Finds a field by its tool tip, which must match name exactly. A miss fails the test and gives
  // null.
  QLineEdit* Box(const char* name) {
    for (QLineEdit* box : dialog_->findChildren<QLineEdit*>()) {
      if (box->toolTip() == QString::fromUtf8(name)) return box;
    }
    ADD_FAILURE() << name;
    return nullptr;
  }
  QLineEdit* Letter() { return Box("Секунд на букву"); }
  QLineEdit* Digit() { return Box("Секунд на цифру"); }
  QLineEdit* Page() { return Box("Размер странице (в буквах)"); }
  QLineEdit* Add() { return Box("Коэффициент сложения ко времени страницы"); }
  QLineEdit* Space() { return Box("Секунд на пробел"); }

  // A key as the listener presses it: to the dialog's focused control.
  void Press(Qt::Key key) { QTest::keyClick(dialog_->windowHandle(), key); }

  // The button's handler runs inside click(), so its effects can be checked as soon as this
  // returns.
  void Click(const char* caption) {
    for (QPushButton* button : dialog_->findChildren<QPushButton*>()) {
      if (button->text() == QString::fromUtf8(caption)) return button->click();
    }
    ADD_FAILURE() << caption;
  }

  testing::FakeWorld w_;
  // Becomes null by itself when the dialog is destroyed, so tests for a closed dialog accept
  // either null or hidden.
  QPointer<SettingsDialog> dialog_;
  std::vector<QColor> text_colours_;
  QLocale saved_locale_;
};

TEST_F(SettingsDialogTest, ShowsTheValuesInTheLocaleToSevenDigits) {
  // The nearest float to 0.05 is about 0.05000000075; seven significant digits hide that tail.
  EXPECT_EQ(Letter()->text(), QString("0,05"));
  EXPECT_EQ(Digit()->text(), QString("0,2"));
  EXPECT_EQ(Page()->text(), QString("3000"));
  EXPECT_EQ(Box("Коэффициент умножения времени страницы")->text(), QString("1,5"));
  EXPECT_EQ(Add()->text(), QString("0,25"));
  EXPECT_EQ(Space()->text(), QString("0,01"));
  auto checks = dialog_->findChildren<QCheckBox*>();
  ASSERT_EQ(checks.size(), 3);
  EXPECT_TRUE(checks[0]->isChecked());   // Auto KIV
  EXPECT_FALSE(checks[1]->isChecked());  // Помалкивать
  EXPECT_FALSE(checks[2]->isChecked());  // Как написано
  EXPECT_EQ(dialog_->focusWidget(), Add());
  EXPECT_EQ(dialog_->windowTitle(), QString::fromUtf8("Сервис"));
}

TEST_F(SettingsDialogTest, OkWithABadNumberInTheMiddleKeepsWhatCameBefore) {
  Letter()->setText("0,07");
  Digit()->setFocus();
  // Whether the x replaces "0,2" or joins it, the field no longer holds a number.
  QTest::keyClicks(Digit(), "x");
  Page()->setText("4000");
  Space()->setText("0,5");
  Press(Qt::Key_Return);

  ASSERT_TRUE(dialog_);
  EXPECT_TRUE(dialog_->isVisible());
  // The letter time comes before the bad field and is already taken. The page size and the space
  // time come after it, so they keep their old values though their texts are good.
  EXPECT_FLOAT_EQ(w_.st.SecPerLetter, 0.07f);
  EXPECT_FLOAT_EQ(w_.st.SecPerDigit, 0.2f);
  EXPECT_EQ(w_.st.PageSize, 3000);
  EXPECT_FLOAT_EQ(w_.st.SecPerSpace, 0.01f);
  EXPECT_FALSE(w_.form.window_enabled());

  // Corrected, the next "ОК" takes the rest and closes.
  Digit()->setText("0,3");
  Press(Qt::Key_Return);
  EXPECT_FLOAT_EQ(w_.st.SecPerDigit, 0.3f);
  EXPECT_EQ(w_.st.PageSize, 4000);
  EXPECT_FLOAT_EQ(w_.st.SecPerSpace, 0.5f);
  EXPECT_TRUE(w_.form.window_enabled());
  EXPECT_TRUE(!dialog_ || !dialog_->isVisible());
}

TEST_F(SettingsDialogTest, ANumberWithTheOtherSeparatorIsNoNumber) {
  Letter()->setText("0.07");
  Click("ОК");
  EXPECT_FLOAT_EQ(w_.st.SecPerLetter, 0.05f);
  EXPECT_TRUE(dialog_->isVisible());
}

TEST_F(SettingsDialogTest, OnlyAChangedPageSizeRebuildsThePageFromPageLine) {
  Letter()->setText("0,09");
  Click("ОК");
  // No page was shown and CurLine did not move, so the reading place survives a change of timings
  // alone.
  EXPECT_EQ(w_.form.shown_texts, 0);
  EXPECT_EQ(w_.st.CurLine, 9);
  EXPECT_FLOAT_EQ(w_.st.SecPerLetter, 0.09f);

  Open();
  Page()->setText("20");
  Click("ОК");
  EXPECT_EQ(w_.st.PageSize, 20);
  EXPECT_EQ(w_.form.shown_texts, 1);
  EXPECT_EQ(w_.form.text(), w_.st.PageText);
  // The new page begins at PageLine, 5, and not at CurLine, which was 9; CurLine then moves past
  // the page's first line.
  EXPECT_EQ(w_.form.text().rfind("Line 5.", 0), 0u);
  EXPECT_GT(w_.st.CurLine, 5);
}

// The largest size a page can pass is one less than the longest page.
TEST_F(SettingsDialogTest, PageSizeIsRoundedHalfToEvenAndMustBeOneAPageCanPass) {
  struct Case {
    const char* text;
    int16_t page_size;  // 0: not taken, the dialog stays
  };
  // Rounding comes before the range check: 32766,5 is a tie and goes to the even 32766, which
  // passes, while 32766,6 becomes 32767 and is refused.
  for (const Case& c :
       {Case{"2,5", 2}, Case{"3,5", 4}, Case{"-32768", -32768}, Case{"32766,4", 32766},
        Case{"32766,5", 32766}, Case{"32766,6", 0}, Case{"32767", 0}, Case{"40000", 0}}) {
    SCOPED_TRACE(c.text);
    // An accepted case changes the state and a refused one leaves its dialog open, so each round
    // resets both.
    w_.st.PageSize = 3000;
    w_.st.PageAdd = 0.25f;
    Open();
    Page()->setText(c.text);
    Add()->setText("0,75");
    Click("ОК");
    EXPECT_EQ(w_.st.PageSize, c.page_size == 0 ? 3000 : c.page_size);
    // The added time is taken after the page size, so a refused size leaves it at 0,25 and an
    // accepted one lets 0,75 through.
    EXPECT_FLOAT_EQ(w_.st.PageAdd, c.page_size == 0 ? 0.25f : 0.75f);
    EXPECT_EQ(dialog_ && dialog_->isVisible(), c.page_size == 0);
  }
}

TEST_F(SettingsDialogTest, EscAfterDefaultChangesNothing) {
  // Fills the fields only; the state still holds the fixture's values, as the checks after Esc
  // show.
  Click("Default");
  EXPECT_EQ(Letter()->text(), QString("0,0328"));
  EXPECT_EQ(Page()->text(), QString("4000"));
  EXPECT_EQ(Space()->text(), QString("0,0087"));
  Press(Qt::Key_Escape);

  EXPECT_TRUE(!dialog_ || !dialog_->isVisible());
  EXPECT_TRUE(w_.form.window_enabled());
  EXPECT_FLOAT_EQ(w_.st.SecPerLetter, 0.05f);
  EXPECT_EQ(w_.st.PageSize, 3000);
  EXPECT_FLOAT_EQ(w_.st.SecPerSpace, 0.01f);
}

TEST_F(SettingsDialogTest, DefaultThenOkGivesTheBuiltInValues) {
  Click("Default");
  Click("ОК");
  ReaderState expected;
  DefaultTimings(expected);
  EXPECT_EQ(w_.st.PageSize, 4000);
  // Compared exactly: the value shown in the field must turn back into the very same float.
  EXPECT_EQ(w_.st.SecPerLetter, expected.SecPerLetter);
  EXPECT_EQ(w_.st.SecPerDigit, expected.SecPerDigit);
  EXPECT_EQ(w_.st.SecPerPunct, expected.SecPerPunct);
  EXPECT_EQ(w_.st.SecPerSpace, expected.SecPerSpace);
  EXPECT_EQ(w_.st.PageMul, expected.PageMul);
  EXPECT_EQ(w_.st.PageAdd, expected.PageAdd);
  EXPECT_EQ(w_.st.AutoStart, kTrue);
  EXPECT_EQ(w_.st.Quiet, kFalse);
}

// "Как написано" shows the state and takes it with the other values; Esc
// leaves it as it was.
TEST_F(SettingsDialogTest, AsWrittenIsShownAndTakenWithTheValues) {
  QCheckBox* as_written = dialog_->findChild<QCheckBox*>("Check3");
  ASSERT_NE(as_written, nullptr);
  EXPECT_EQ(as_written->text(), QString::fromUtf8("Как написано"));
  EXPECT_FALSE(as_written->isChecked());  // the reading rules are on at first
  as_written->setChecked(true);
  Press(Qt::Key_Escape);
  EXPECT_EQ(w_.st.AsWritten, kFalse);
  Open();
  // Looked up again because Open() deleted the dialog that as_written pointed into.
  dialog_->findChild<QCheckBox*>("Check3")->setChecked(true);
  Click("ОК");
  EXPECT_EQ(w_.st.AsWritten, kTrue);
  Open();
  EXPECT_TRUE(dialog_->findChild<QCheckBox*>("Check3")->isChecked());
}

TEST_F(SettingsDialogTest, TheCloseBoxEnablesTheMainWindow) {
  // Closing by the window's own box must act as Esc does: the main window is freed and no value is
  // taken.
  dialog_->close();
  EXPECT_TRUE(w_.form.window_enabled());
  EXPECT_FLOAT_EQ(w_.st.SecPerLetter, 0.05f);
}

TEST_F(SettingsDialogTest, TextColourTurnsGreenThenBackToTheSystemColour) {
  QLabel* label = nullptr;
  for (QLabel* l : dialog_->findChildren<QLabel*>()) {
    if (l->text() == QString::fromUtf8("Цвет текста")) label = l;
  }
  ASSERT_NE(label, nullptr);
  // Read before the first click, since the second click must bring back this very colour.
  const QColor system = label->palette().color(QPalette::WindowText);
  QTest::mouseClick(label, Qt::LeftButton);
  QTest::mouseClick(label, Qt::LeftButton);
  ASSERT_EQ(text_colours_.size(), 2u);
  EXPECT_EQ(text_colours_[0], QColor(0, 255, 0));
  EXPECT_EQ(text_colours_[1], system);
  EXPECT_EQ(label->palette().color(QPalette::WindowText), system);
}

// A screen reader reads out a selection a field makes before its focus is
// told (the toolkit tells it once the field has taken the focus) as a change
// of its own, before the field's name, unless the field makes it again after:
// every field reached with Tab or Shift+Tab does. A click on "Пробел" leaves
// its caret where it fell.
TEST_F(SettingsDialogTest, EveryFieldReachedByAKeySelectsItsNumberAgainOnceFocused) {
  // Focus changes are reported only while the window is active.
  ASSERT_TRUE(QTest::qWaitForWindowActive(dialog_));
  // Each field as it takes the focus (true) or makes a selection (false);
  // watched while told lives.
  std::vector<std::pair<QObject*, bool>> told;
  // Declared after told, so it is destroyed first and cuts the connections before the vector they
  // write to is gone.
  QObject watching;
  QObject::connect(qApp, &QApplication::focusChanged, &watching,
                   [&told](QWidget*, QWidget* now) { told.emplace_back(now, true); });
  for (QLineEdit* box : dialog_->findChildren<QLineEdit*>()) {
    QObject::connect(box, &QLineEdit::selectionChanged, &watching,
                     [&told, box] { told.emplace_back(box, false); });
  }
  std::vector<QLineEdit*> reached;
  for (const auto& [key, modifiers] :
       {std::pair{Qt::Key_Backtab, Qt::ShiftModifier}, std::pair{Qt::Key_Tab, Qt::NoModifier}}) {
    for (int step = 0; step < 6; ++step) {
      told.clear();
      QTest::keyClick(dialog_->windowHandle(), key, modifiers);
      // Lets a selection that was put off to the event loop happen before it is checked.
      QCoreApplication::processEvents();
      auto* box = qobject_cast<QLineEdit*>(dialog_->focusWidget());
      ASSERT_NE(box, nullptr);
      reached.push_back(box);
      EXPECT_EQ(box->selectedText(), box->text()) << box->toolTip().toStdString();
      bool focused = false;
      bool selected_after = false;
      for (const auto& [object, focus] : told) {
        if (object != box) continue;
        if (focus) focused = true;
        // Selection, focus, selection gives true; selection, focus gives false, because nothing
        // was selected after the focus was told.
        if (!focus) selected_after = focused;
      }
      EXPECT_TRUE(selected_after) << box->toolTip().toStdString();
    }
  }
  // The twelve steps must pass through "Пробел" twice, so the field that treats a click
  // differently is covered for keys too.
  EXPECT_EQ(std::count(reached.begin(), reached.end(), Space()), 2);

  QTest::mouseClick(Space(), Qt::LeftButton, {}, QPoint(Space()->width() - 4, 8));
  QCoreApplication::processEvents();
  ASSERT_TRUE(Space()->hasFocus());
  EXPECT_FALSE(Space()->hasSelectedText());
}

TEST_F(SettingsDialogTest, FocusSelectsTheWholeNumberSoTypingReplacesIt) {
  Letter()->setFocus(Qt::MouseFocusReason);
  // Waits, as the selection may come only after the focus has settled. Without it the typed 1
  // would join "0,05" instead of replacing it.
  QTRY_VERIFY(Letter()->hasSelectedText());
  QTest::keyClicks(Letter(), "1");
  EXPECT_EQ(Letter()->text(), QString("1"));
}

}  // namespace
}  // namespace chtets
