/*
 * Checks the window that T opens over the main one: total time, time left and share read, each in
 * a line edit of its own. A test writes a book, starts the program, then overwrites the timings
 * and the current line in the shared state, so the expected figures follow from simple arithmetic.
 * T is pressed only after that, and the boxes are read once the count has filled the third. What
 * was spoken is checked separately, through the recorded phrases.
 */
#include "ui/text_time_window.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <algorithm>

#include "base/cp1251.h"
#include "ui/dialogs_world.h"

namespace chtets {
namespace {

// A book of ten one-letter lines, each letter 900 seconds: 2 h 30 min in all.
class TextTimeWindowTest : public testing::DialogsTest {
 protected:
  // The state is set after Start(), and only letters cost time. With CurLine at 4, six of ten
  // lines remain: 6 * 900 = 5400 s, 1 h 30 min.
  void StartOn(const std::string& book) {
    Write("Kiv.def", book);
    Start();
    st().SecPerLetter = 900;
    st().SecPerDigit = st().SecPerPunct = st().SecPerSpace = 0;
    st().PageMul = 1;
    st().PageAdd = 0;
    st().PageLine = 1;
    st().CurLine = 4;
  }

  static std::string TenLines() {
    std::string book;
    for (int i = 0; i < 10; ++i) book += "\xE0\r\n";  // "а"
    return book;
  }

  // Opens the window with T and waits for its count.
  TextTimeWindow& PressT() {
    PressOnMain(Qt::Key_T);
    TextTimeWindow* window = windows_->text_time_window();
    EXPECT_NE(window, nullptr);
    // A visible window may still be counting; text in box 3 is taken as the sign that the figures
    // are in.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->isVisible() && !Box(*window, 3).isEmpty(); }));
    return *window;
  }

  // Boxes are numbered from 1, in the order findChildren() gives them.
  static QString Box(TextTimeWindow& window, int box) {
    return window.findChildren<QLineEdit*>().at(box - 1)->text();
  }

  // Counts whole phrases only, so the trailing space in the expected text matters.
  int Heard(const char* utf8) {
    const std::string wanted = Utf8ToCp1251(utf8);
    return static_cast<int>(std::count(keys_.heard.begin(), keys_.heard.end(), wanted));
  }
};

TEST_F(TextTimeWindowTest, ShowsTheFiguresAndSpeaksTheShareReadWhenStopped) {
  StartOn(TenLines());
  TextTimeWindow& window = PressT();
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(window.windowTitle(), QString::fromUtf8("Время текста"));
  EXPECT_EQ(Box(window, 1), QString::fromUtf8(" 2 час 30 мин"));
  EXPECT_EQ(Box(window, 2), QString::fromUtf8(" 1 час 30 мин"));
  EXPECT_EQ(Box(window, 3), QString::fromUtf8("Прочитано: 40 %  из 10 строк"));
  EXPECT_EQ(window.focusWidget(), window.findChildren<QLineEdit*>().at(0));
  EXPECT_EQ(Heard("Прочитано: 40 % "), 1);
  // 9000 s over 10 lines.
  EXPECT_FLOAT_EQ(st().SecPerLine, 900);
  EXPECT_EQ(window_->form().CaptionOf(Caption::Label5), Utf8ToCp1251(" 1 час 30 мин"));
  EXPECT_TRUE(window_->isEnabled());
}

TEST_F(TextTimeWindowTest, SilentWhileReading) {
  StartOn(TenLines());
  PressOnMain(Qt::Key_Return);
  ASSERT_EQ(st().Stopped, kFalse);
  // Set again once reading has started, so the share expected is still 4 of 10.
  st().CurLine = 4;
  TextTimeWindow& window = PressT();
  EXPECT_EQ(Box(window, 3), QString::fromUtf8("Прочитано: 40 %  из 10 строк"));
  EXPECT_EQ(Heard("Прочитано: 40 % "), 0);
}

TEST_F(TextTimeWindowTest, CountsOncePerShowingAndClosesOnEnterOrEsc) {
  StartOn(TenLines());
  for (Qt::Key close_key : {Qt::Key_Escape, Qt::Key_Return}) {
    TextTimeWindow& window = PressT();
    // Coming back to the shown window keeps its figures.
    st().SecPerLetter = 1800;
    window_->activateWindow();
    QTRY_VERIFY(window_->isActiveWindow());
    window.activateWindow();
    QTRY_VERIFY(window.isActiveWindow());
    // A recount at 1800 s a letter would give 5 hours here.
    EXPECT_EQ(Box(window, 1), QString::fromUtf8(" 2 час 30 мин"));

    window.findChildren<QLineEdit*>().at(2)->setFocus();
    PressIn(&window, close_key);
    EXPECT_FALSE(window.isVisible());
    QTRY_VERIFY(window_->isActiveWindow());
    EXPECT_EQ(window_->focusWidget(), window_->controls().Text1);
    st().SecPerLetter = 900;
  }
  // One for each of the two showings; coming back to the window added none.
  EXPECT_EQ(Heard("Прочитано: 40 % "), 2);
}

TEST_F(TextTimeWindowTest, ABookOfNoLinesOrNoTimeShowsZerosAndTheLineShare) {
  StartOn("");
  ASSERT_EQ(st().LineCount, 0);
  TextTimeWindow& empty = PressT();
  EXPECT_EQ(Box(empty, 1), QString::fromUtf8(" 0 час 0 мин"));
  EXPECT_EQ(Box(empty, 2), QString::fromUtf8(" 0 час 0 мин"));
  EXPECT_EQ(Box(empty, 3), QString::fromUtf8("Прочитано: 0 %  из 0 строк"));
  PressIn(&empty, Qt::Key_Escape);

  windows_.reset();
  window_.reset();
  StartOn(TenLines());
  st().SecPerLetter = 0;
  TextTimeWindow& no_time = PressT();
  EXPECT_EQ(Box(no_time, 1), QString::fromUtf8(" 0 час 0 мин"));
  // The share comes from lines, 4 of 10, so a total time of zero doesn't affect it.
  EXPECT_EQ(Box(no_time, 3), QString::fromUtf8("Прочитано: 40 %  из 10 строк"));
}

}  // namespace
}  // namespace chtets
