#include "ui/main_window.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QTest>
#include <QWindow>
#include <memory>
#include <string>

#include "base/cp1251.h"
#include "base/files.h"
#include "fakes/fakes.h"
#include "storage/settings_file.h"
#include "support/voice_log.h"
#include "ui/main_window_layout.h"
#include "ui/qt_test_app.h"
#include "ui/text_box.h"

namespace chtets {
namespace {

using testing::FakeClipboard;
using testing::FakeClock;
using testing::FakeKeys;
using testing::FakeStarter;

// 300 numbered sentences, one a line: a first page of about 130 lines,
// several screens of the text box.
std::string LongBook() {
  std::string text;
  for (int i = 1; i <= 300; ++i) text += "Line " + std::to_string(i) + " of the book is here.\r\n";
  return text;
}

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::TestApp();
    ASSERT_TRUE(dir_.valid());
  }

  void WriteBook(const std::string& cp1251) {
    ASSERT_TRUE(WriteWholeFile(dir_.app_dir() + "Kiv.def", cp1251));
  }

  std::unique_ptr<MainWindow> StartWindow() {
    auto window = std::make_unique<MainWindow>(dir_.app_dir(),
                                               PlatformParts{clipboard_, keys_, starter_, clock_});
    window->StartUp();
    return window;
  }

  // Shown, active and past its first activation, where the reader, with no
  // link to wait for, has said at once that it is ready; heard holds only
  // what came after that.
  void ShowActive(MainWindow& window) {
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QCoreApplication::processEvents();
    ASSERT_FALSE(keys_.heard.empty());
    const std::string ready = Cp1251ToUtf8(keys_.heard.front());
    EXPECT_TRUE(testing::IsReadyPhrase(ready)) << ready;
    keys_.heard.erase(keys_.heard.begin());
  }

  // A window shown and active on the first page of LongBook.
  std::unique_ptr<MainWindow> ShowLongPage() {
    WriteBook(LongBook());
    auto window = StartWindow();
    ShowActive(*window);
    return window;
  }

  static QPlainTextEdit& Text1(MainWindow& window) { return *window.controls().Text1; }

  testing::TempAppDir dir_;
  FakeClipboard clipboard_;
  FakeKeys keys_{&clipboard_};
  FakeStarter starter_;
  FakeClock clock_;
};

// A book of one line of a megabyte without a space, or of NUL bytes, froze
// the window for a minute per page; such a page is shown, broken anywhere,
// its control characters as spaces, while ordinary pages break at words.
TEST_F(MainWindowTest, PagesOfAnyCharactersAreShownAndBrokenWhereTheyCanBe) {
  const std::string letters(1 << 20, '\xE0');
  WriteBook(letters + "\r\n");
  auto window = StartWindow();
  ShowActive(*window);
  const QString shown = Text1(*window).toPlainText();
  // Line 0 and its separator, the line, the closing message.
  EXPECT_TRUE(shown.mid(2, 1 << 20) == QString(1 << 20, QChar(0x0430)));
  EXPECT_EQ(Text1(*window).wordWrapMode(), QTextOption::WrapAnywhere);

  MainForm& form = window->form();
  form.ShowText("a\tb" + std::string(1 << 20, '\0') + "\x01\x1f\x7f\r\nc");
  const QString controls = Text1(*window).toPlainText();
  EXPECT_EQ(controls, "a\tb" + QString((1 << 20) + 3, ' ') + "\nc");
  form.SetCaretPosition(form.TextLength());
  EXPECT_EQ(form.CaretPosition(), form.TextLength());

  form.ShowText("Ordinary words, " + std::string(TextBox::kLongestWord - 1, 'x') + ".");
  EXPECT_EQ(Text1(*window).wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
}

TEST_F(MainWindowTest, CaretPositionsCountEveryLineBreakAsTwo) {
  WriteBook("");
  auto window = StartWindow();
  MainForm& form = window->form();
  form.ShowText("ab\r\ncd\r\nef");
  QTextCursor cursor = Text1(*window).textCursor();

  form.SetCaretPosition(4);  // before "c"
  EXPECT_EQ(Text1(*window).textCursor().position(), 3);
  EXPECT_EQ(form.CaretPosition(), 4);
  form.SetCaretPosition(3);  // between CR and LF: the end of the first line
  EXPECT_EQ(Text1(*window).textCursor().position(), 2);
  EXPECT_EQ(form.CaretPosition(), 2);
  form.SetCaretPosition(99);  // beyond the end: the end
  EXPECT_EQ(form.CaretPosition(), 10);
  EXPECT_EQ(form.TextLength(), 10);

  // A selection across a line break reads back with its CR LF.
  cursor.setPosition(1);
  cursor.setPosition(4, QTextCursor::KeepAnchor);
  Text1(*window).setTextCursor(cursor);
  EXPECT_EQ(form.SelectedText(), "b\r\nc");
  EXPECT_EQ(form.CaretPosition(), 1);
}

TEST_F(MainWindowTest, TheReadingMarkStandsForTheCaretUntilTheCaretMoves) {
  WriteBook(LongBook());
  auto window = StartWindow();
  ShowActive(*window);
  MainForm& form = window->form();
  form.SetCaretPosition(40);
  const int mark_in_box = Text1(*window).textCursor().position();
  form.SetCaretPosition(5);
  const int caret_in_box = Text1(*window).textCursor().position();
  form.MoveReadingMark(40);
  // The place reads back, highlighted, while the caret a screen reader follows stays.
  EXPECT_EQ(form.CaretPosition(), 40);
  EXPECT_EQ(Text1(*window).textCursor().position(), caret_in_box);
  EXPECT_EQ(window->controls().Text1->mark_start(), mark_in_box);
  EXPECT_GT(window->controls().Text1->mark_end(), mark_in_box);
  // A key that the text box handles starts from the word being read.
  QTest::keyClick(window->windowHandle(), Qt::Key_Right);
  EXPECT_EQ(form.CaretPosition(), 41);
  EXPECT_GE(window->controls().Text1->mark_start(), window->controls().Text1->mark_end());
  // So does the stop, which takes the place from the caret.
  form.MoveReadingMark(60);
  form.SetCaretPosition(form.CaretPosition());
  EXPECT_EQ(form.CaretPosition(), 60);
  EXPECT_GE(window->controls().Text1->mark_start(), window->controls().Text1->mark_end());
}

// The estimate moves the mark a character at a time: at every step it marks
// from there to the end of the word, as a cursor finds it afresh, and keeps
// that end in view; when the listener has scrolled away in the middle of a
// word, the next step scrolls back towards it.
TEST_F(MainWindowTest, TheEstimateMarksTheRestOfTheWordInView) {
  auto window = ShowLongPage();
  MainForm& form = window->form();
  TextBox& box = *window->controls().Text1;
  QScrollBar& scroll = *box.verticalScrollBar();
  const std::string& page = window->state().PageText;
  ASSERT_GT(scroll.maximum(), 0);
  int in_box = 0;  // the box holds one separator for each CR LF
  bool scrolled_away = false;
  for (int pos = 0; pos < form.TextLength(); ++pos) {
    if (pos > 0 && page[pos - 1] != '\r') ++in_box;
    form.MoveReadingMark(pos);
    QTextCursor word(box.document());
    word.setPosition(in_box);
    word.movePosition(QTextCursor::EndOfWord, QTextCursor::KeepAnchor);
    if (word.position() > in_box) {
      ASSERT_EQ(box.mark_start(), in_box) << "at " << pos;
      ASSERT_EQ(box.mark_end(), word.position()) << "at " << pos;
    } else {
      ASSERT_GE(box.mark_start(), box.mark_end()) << "at " << pos;
    }
    if (scrolled_away) {
      ASSERT_NE(scroll.value(), 0) << "at " << pos;
      break;
    }
    const QRect place = box.cursorRect(word);
    ASSERT_GE(place.top(), 0) << "at " << pos;
    ASSERT_LE(place.bottom(), box.viewport()->height()) << "at " << pos;
    if (pos > form.TextLength() / 2 && page.compare(pos, 4, "Line") == 0) {
      scroll.setValue(0);
      scrolled_away = true;
    }
  }
  EXPECT_TRUE(scrolled_away);
}

// The listener has scrolled to one end of a long page while the voice reads
// near the other, or the voice jumps there: a single move of the mark brings
// the whole word into view, however many screens away it was.
TEST_F(MainWindowTest, OneMoveOfTheMarkBringsAFarWordIntoView) {
  auto window = ShowLongPage();
  MainForm& form = window->form();
  TextBox& box = *window->controls().Text1;
  QScrollBar& scroll = *box.verticalScrollBar();
  const int length = form.TextLength();
  struct Case {
    const char* name;
    bool from_top;
    int32_t mark;
  };
  for (const Case& c : {Case{"the last line from the top", true, length - 12},
                        Case{"the first lines from the end", false, 40}}) {
    SCOPED_TRACE(c.name);
    form.SetCaretPosition(c.from_top ? length : 0);  // no mark, and the caret elsewhere
    scroll.setValue(c.from_top ? 0 : scroll.maximum());
    ASSERT_GT(scroll.maximum(), 3 * box.viewport()->height() / box.fontMetrics().lineSpacing());
    form.MoveReadingMark(c.mark);
    ASSERT_LT(box.mark_start(), box.mark_end());
    QTextCursor at(box.document());
    at.setPosition(box.mark_start());
    QRect word = box.cursorRect(at);
    at.setPosition(box.mark_end());
    word |= box.cursorRect(at);
    EXPECT_TRUE(box.viewport()->rect().contains(word))
        << "the word at " << word.top() << ".." << word.bottom() << ", the view 0.."
        << box.viewport()->height();
  }
}

TEST_F(MainWindowTest, ShownTextIsTheReadersOwnBytes) {
  WriteBook("");
  auto window = StartWindow();
  // A no-break space, which the widget gives back as a plain space, and a
  // lone LF, which the widget turns into a block separator.
  const std::string text = "\xE0\xA0\xE1\nc";
  window->form().ShowText(text);
  Text1(*window).selectAll();
  EXPECT_EQ(window->form().SelectedText(), text);
  EXPECT_EQ(Text1(*window).toPlainText(), QString::fromUtf8("а б\nc"));
}

TEST_F(MainWindowTest, KeyPreviewLeavesEveryKeyToTheTextBox) {
  WriteBook(LongBook());
  auto window = StartWindow();
  window->move(30, 40);
  ShowActive(*window);
  ASSERT_TRUE(Text1(*window).hasFocus());
  ReaderState& st = window->state();
  st.WinTop = st.WinLeft = 0;

  QTest::keyClick(window->windowHandle(), Qt::Key_PageDown);
  // The window's key handler saw the key (it records the window's place on
  // every key) and the text box still moved its caret by a screen.
  EXPECT_EQ(st.WinTop, window->y() * kTwipsPerPixel);
  EXPECT_EQ(st.WinLeft, window->x() * kTwipsPerPixel);
  EXPECT_GT(window->form().CaretPosition(), 50);
  EXPECT_EQ(st.PageLine, 0) << "a PageDown that moved the caret turns no page";

  // Text1's own Ctrl+Up runs after the box has handled the key itself.
  QTest::keyClick(window->windowHandle(), Qt::Key_Up, Qt::ControlModifier);
  EXPECT_EQ(window->form().CaretPosition(), 1);
}

TEST_F(MainWindowTest, EnterStartsAndStopsReadingThroughThePreview) {
  WriteBook(LongBook());
  auto window = StartWindow();
  ShowActive(*window);
  QTest::keyClick(window->windowHandle(), Qt::Key_Return);
  EXPECT_EQ(window->state().Stopped, kFalse);
  EXPECT_TRUE(window->form().TimerEnabled(Timer::Timer1));
  ASSERT_EQ(keys_.heard.size(), 1u);
  EXPECT_NE(keys_.heard[0].find("line 1 of the book"), std::string::npos) << keys_.heard[0];

  QTest::keyClick(window->windowHandle(), Qt::Key_Return);
  EXPECT_EQ(window->state().Stopped, kTrue);
  EXPECT_EQ(keys_.heard.back(), " ");
}

TEST_F(MainWindowTest, CheckBoxesSetFromCodeRunTheirHandlersOnlyOnChange) {
  WriteBook(LongBook());
  auto window = StartWindow();
  ReaderState& st = window->state();
  MainForm& form = window->form();

  form.SetCheckValue(Check::Check1, 1);
  EXPECT_EQ(st.NoSave, kTrue);
  st.NoSave = kFalse;
  form.SetCheckValue(Check::Check1, 1);  // the same value: no handler
  EXPECT_EQ(st.NoSave, kFalse);
  form.SetCheckValue(Check::Check2, 1);
  EXPECT_EQ(st.NoCursor, 1);

  // A click of the user runs the same handler.
  QTest::mouseClick(window->controls().checks[static_cast<size_t>(Check::Check2)], Qt::LeftButton);
  EXPECT_EQ(form.CheckValue(Check::Check2), 0);
  EXPECT_EQ(st.NoCursor, 0);
}

TEST_F(MainWindowTest, ActivationBringsEnToRusToTheBoxAndThePage) {
  WriteBook("BEK\r\n");
  auto window = StartWindow();
  window->state().EnToRus = kTrue;
  // The first showing ticks Check6, whose handler rebuilds the page inside
  // the activation handler.
  ShowActive(*window);
  EXPECT_EQ(window->form().CheckValue(Check::Check6), 1);
  EXPECT_TRUE(Text1(*window).toPlainText().contains(QString::fromUtf8("ВЕК")));

  // Coming back from another window of the program runs it again.
  QWidget other;
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  window->state().EnToRus = kFalse;
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  EXPECT_EQ(window->form().CheckValue(Check::Check6), 0);
  EXPECT_TRUE(Text1(*window).toPlainText().contains("BEK"));
}

// NewText and Servis without their dialogs, and ReLoad, which reads the
// text again once stopped.
TEST_F(MainWindowTest, NewTextServisAndReloadStopReadingAndSilence) {
  WriteBook(LongBook());
  auto window = StartWindow();
  ShowActive(*window);
  for (const char* command : {"Command9", "Command10", "Command17"}) {
    QTest::keyClick(window->windowHandle(), Qt::Key_Return);
    ASSERT_EQ(window->state().Stopped, kFalse);
    ButtonNamed(window.get(), command)->click();
    EXPECT_EQ(window->state().Stopped, kTrue) << command;
    EXPECT_FALSE(window->form().TimerEnabled(Timer::Timer1)) << command;
    EXPECT_EQ(keys_.heard.back(), " ") << command;
    EXPECT_TRUE(window->isEnabled()) << command;
  }
}

TEST_F(MainWindowTest, FontButtonsStayWithinEightToTwentyPoints) {
  WriteBook(LongBook());
  auto window = StartWindow();
  QPushButton* larger = ButtonNamed(window.get(), "Command16");
  QPushButton* smaller = ButtonNamed(window.get(), "Command20");
  for (int i = 0; i < 15; ++i) larger->click();
  EXPECT_EQ(window->state().FontSize, 20);
  EXPECT_EQ(Text1(*window).font().pointSize(), 20);
  for (int i = 0; i < 15; ++i) smaller->click();
  EXPECT_EQ(window->state().FontSize, 8);
  EXPECT_EQ(Text1(*window).font().pointSize(), 8);
}

struct PlaceCase {
  int16_t win_top, win_left;
  int y, x;  // pixels
};

TEST_F(MainWindowTest, StartUpPlacesTheWindowAndResetsPlacesTooFarOff) {
  const PlaceCase cases[] = {
      {9001, 1500, 0, 100},
      {9000, 12001, 600, 0},
      {-150, 12000, -10, 800},
  };
  WriteBook(LongBook());
  for (const PlaceCase& c : cases) {
    ReaderState saved;
    saved.AppDir = dir_.app_dir();
    DefaultTimings(saved);
    saved.TextPath = dir_.app_dir() + "Kiv.def";
    saved.FontSize = 12;
    saved.WinTop = c.win_top;
    saved.WinLeft = c.win_left;
    SaveSettings(saved);

    auto window = StartWindow();
    EXPECT_EQ(window->y(), c.y) << c.win_top;
    EXPECT_EQ(window->x(), c.x) << c.win_left;
    EXPECT_EQ(Text1(*window).font().pointSize(), 12);
  }
}

struct ControlCase {
  const char* name;
  const char* caption;
  const char* tooltip;
  int left, top, width, height;  // twips
};

// The layout as the listener's helpers know it.
constexpr ControlCase kLayout[] = {
    {"Command4", "В начало", "В начало текста", 9120, 120, 855, 375},
    {"Command5", "Назад", "На страницу назад", 10080, 120, 855, 375},
    {"Command11", "В конец", "В конец текста", 9120, 480, 855, 375},
    {"Command3", "Вперед", "На страницу вперед", 10080, 480, 855, 375},
    {"Command9", "NewText", "Открыть новый текст", 9120, 1080, 855, 855},
    {"Command2", "Пуск", "Читать/Остановиться", 10080, 1080, 855, 855},
    {"Command7", "Halvo", "Запустить Halvo", 9120, 2160, 855, 375},
    {"Command1", "From Clip", "Вставить текст из КлипБорда", 10080, 2160, 855, 375},
    {"Command8", "Save Pos", "Запись позиции и установок", 9120, 2520, 855, 375},
    {"Command12", "TextTime", "Расчитать продолжительность текста", 10080, 2520, 855, 375},
    {"Command6", "EditText", "Корректировка текста", 9120, 3000, 855, 375},
    {"Command10", "Servis", "Настройки чтения (O)", 10080, 3000, 855, 735},
    {"Command13", "Zamena", "Корректировка замен", 9120, 3360, 855, 375},
    {"Command14", "Jump", "Прыгнуть на следующий фрагмент", 9120, 3840, 855, 375},
    {"Command17", "ReLoad", "Перезагрузить текст", 10080, 3840, 855, 375},
    {"Check6", "En->Rus", "Английские в Русские", 9120, 4320, 855, 375},
    {"Command21", "BlackScr", "Черный экран", 10080, 4320, 855, 375},
    {"Check7", "Стихи ", "Чтение стихов", 9120, 4680, 855, 375},
    {"Command20", "F-", "Уменьшить", 10080, 4680, 375, 375},
    {"Command16", "F+", "Увеличить", 10560, 4680, 375, 375},
    {"Check3", "NoKeep", "Не возвращать фокус", 9120, 5280, 855, 375},
    {"Check4", "NoPeren", "Убрать переносы слов", 10080, 5280, 855, 375},
    {"Check1", "NoSave", "Ничего не запомитать", 9120, 5640, 855, 375},
    {"Check2", "NoCurs", "Не водить курсор", 10080, 5640, 855, 375},
    {"Label3", "Текст:", "", 0, 7425, 615, 255},
    {"Label2", nullptr, "Имя текстового файла", 720, 7395, 6495, 255},
    {"Label4", "Ост:", "", 7440, 7425, 495, 255},
    {"Label5", nullptr, "Осталось времени читать", 7920, 7395, 1335, 255},
    {"Label7", nullptr, "Прочитано в %", 9420, 7395, 510, 255},
    {"Label1", nullptr, "Осталось читать страницу", 10080, 7395, 855, 255},
    {"Label6", "Win (ANSI)", "Переключить кодировку", 10095, 6120, 840, 255},
    {"Text1", nullptr, "", 0, 0, 9015, 7335},
};

QString TextOf(QWidget* widget) {
  if (auto* button = qobject_cast<QPushButton*>(widget)) return button->text();
  if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
  return QString();
}

TEST_F(MainWindowTest, EveryControlHasItsCaptionTooltipPlaceAndSize) {
  WriteBook("");
  MainWindow window(dir_.app_dir(), PlatformParts{clipboard_, keys_, starter_, clock_});
  EXPECT_EQ(window.size(), QSize(11025 / kTwipsPerPixel, 7755 / kTwipsPerPixel));
  for (const ControlCase& c : kLayout) {
    auto* widget = window.findChild<QWidget*>(c.name);
    ASSERT_NE(widget, nullptr) << c.name;
    if (c.caption != nullptr) {
      EXPECT_EQ(TextOf(widget), QString::fromUtf8(c.caption)) << c.name;
    }
    EXPECT_EQ(widget->toolTip(), QString::fromUtf8(c.tooltip)) << c.name;
    EXPECT_EQ(widget->geometry(), QRect(c.left / kTwipsPerPixel, c.top / kTwipsPerPixel,
                                        c.width / kTwipsPerPixel, c.height / kTwipsPerPixel))
        << c.name;
    if (auto* button = qobject_cast<QPushButton*>(widget)) {
      EXPECT_EQ(button->isCheckable(), QByteArray(c.name).startsWith("Check")) << c.name;
    }
  }
}

TEST_F(MainWindowTest, ClosingSavesOnceAndStopsTheTimers) {
  WriteBook(LongBook());
  auto window = StartWindow();
  ShowActive(*window);
  int closed = 0;
  window->on_closed = [&closed] { ++closed; };
  QTest::keyClick(window->windowHandle(), Qt::Key_Return);
  window->close();
  window->close();
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(keys_.heard.back(), " ");
  for (Timer t : {Timer::Timer1, Timer::Timer2, Timer::Timer3})
    EXPECT_FALSE(window->form().TimerEnabled(t));
  std::string settings;
  ASSERT_TRUE(ReadWholeFile(dir_.app_dir() + "Kiv.ini", settings));
  EXPECT_EQ(settings.size(), 35u * 128u);
}

}  // namespace
}  // namespace chtets
