/*
 * Runs the page-turning commands on short lines placed straight into the line store or on a book
 * written to disk. The commands tested during reading stop it and silence speech without saving a
 * position, except Jump, which keeps reading and leaves the turn to the next clock tick. CurLine
 * holds the first line after the shown page, so tests copy it before a command moves it.
 */
#include "reading/page_navigation.h"

#include <gtest/gtest.h>

#include "base/cp1251.h"
#include "reading/keyboard_commands.h"
#include "reading/reading_clock.h"
#include "reading_world.h"

namespace chtets::testing {
namespace {

bool StartsWithLineZero(const std::string& page) { return page.rfind(" \r\n", 0) == 0; }

class PageNavigationTest : public ::testing::Test {
 protected:
  ReadingWorld w;

  // Line 1 is short; lines 2 to 4 hold no space; lines 5 to 10 do.
  void UseShortLines() {
    const char* lines[] = {"ab",           "abcdefghijk.", "abcdefghijk.", "abcdefghijk.",
                           "ab cd ef gh.", "ab cd ef gh.", "ab cd ef gh.", "ab cd ef gh.",
                           "ab cd ef gh.", "ab cd ef gh."};
    for (int i = 0; i < 10; ++i) w.st.Lines.Set(i + 1, lines[i]);
    w.st.LineCount = 10;
    w.st.PageSize = 10;
  }

  void StartReadingBook() {
    w.st.PageSize = 300;
    w.Load(w.WriteBook("book.txt", Sentences(30)), 6);
    StartStop(w.r);
    ASSERT_EQ(w.st.Stopped, kFalse);
  }

  // Call it only after reading has started, or `heard` may be empty and back() undefined. A space
  // as the last text means speech was silenced.
  void ExpectStoppedAndSilenced() {
    EXPECT_NE(w.st.Stopped, kFalse);
    EXPECT_FALSE(w.form.TimerEnabled(Timer::Timer1));
    EXPECT_FALSE(w.form.TimerEnabled(Timer::Timer2));
    EXPECT_EQ(w.form.CaptionOf(Caption::Command2), Utf8ToCp1251("Пуск"));
    EXPECT_EQ(w.keys.heard.back(), " ");
  }
};

struct BackCase {
  const char* what;
  int16_t page_size;
  int32_t cur_line;
  int32_t page_line;
  int32_t want_page_line;
  bool caret_at_end;
};

class PageBackTest : public PageNavigationTest, public ::testing::WithParamInterface<BackCase> {};

TEST_P(PageBackTest, WalksBackThenForwardToALineWithASpace) {
  const BackCase& c = GetParam();
  UseShortLines();
  w.st.PageSize = c.page_size;
  w.st.CurLine = c.cur_line;
  w.st.PageLine = c.page_line;
  PageBack(w.r);
  EXPECT_EQ(w.st.PageLine, c.want_page_line) << c.what;
  EXPECT_EQ(w.form.text(), w.st.PageText);
  EXPECT_EQ(w.form.CaretPosition(), c.caret_at_end ? w.form.TextLength() : 0) << c.what;
  EXPECT_EQ(w.r.CaretMark, w.form.CaretPosition());
  if (c.want_page_line <= 0) {
    EXPECT_TRUE(StartsWithLineZero(w.st.PageText));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Walks, PageBackTest,
    ::testing::Values(BackCase{"the search skips lines without a space", 10, 4, 6, 5, true},
                      BackCase{"the search leads back to the shown page", 10, 4, 5, 3, true},
                      BackCase{"the walk runs down past line 0", 10, 2, 2, 0, false},
                      BackCase{"the shown page began at line 0", 10, 2, 0, -1, false},
                      BackCase{"a negative CurLine counts as 0", 10, -5, 3, 0, false},
                      BackCase{"twice PageSize overflows 16 bits", 20000, 7, 9, 7, true},
                      BackCase{"CurLine beyond the line store", 10, kMaxLineIndex + 2, 9, 9,
                               true}));

TEST_F(PageNavigationTest, PageForwardWhileReadingStopsWithoutSaving) {
  StartReadingBook();
  const int32_t next = w.st.CurLine;
  w.r.CaretMark = 99;
  PageForward(w.r);
  ExpectStoppedAndSilenced();
  EXPECT_EQ(w.st.PageLine, next);
  EXPECT_EQ(w.form.text(), w.st.PageText);
  EXPECT_EQ(w.form.CaretPosition(), 0);
  EXPECT_EQ(w.r.CaretMark, 0);
  EXPECT_FALSE(w.Exists(PositionPathOf(w.st.TextPath)));
}

TEST_F(PageNavigationTest, PageForwardOnTheLastPagePutsTheCaretAtTheEnd) {
  w.st.PageSize = 300;
  w.Load(w.WriteBook("book.txt", Sentences(30)), 26);
  // Without this the page might not be the last, and PageForward would turn it instead of ending
  // the text.
  ASSERT_GE(w.st.CurLine, w.st.LineCount);
  const std::string last_page = w.st.PageText;
  PageForward(w.r);
  EXPECT_NE(w.st.TextEnded, kFalse);
  EXPECT_EQ(w.form.text(), last_page);
  EXPECT_EQ(w.form.CaretPosition(), w.form.TextLength());
  EXPECT_EQ(w.r.CaretMark, w.form.TextLength());
}

TEST_F(PageNavigationTest, PageBackWhileReadingStopsWithoutSaving) {
  StartReadingBook();
  PageBack(w.r);
  ExpectStoppedAndSilenced();
  EXPECT_FALSE(w.Exists(PositionPathOf(w.st.TextPath)));
}

TEST_F(PageNavigationTest, ToStartShowsTheFirstPageAndKeepsCaretMark) {
  StartReadingBook();
  // Unlike PageForward, ToStart moves the caret and leaves this mark alone.
  w.r.CaretMark = 7;
  ToStart(w.r);
  ExpectStoppedAndSilenced();
  EXPECT_EQ(w.st.PageLine, 0);
  EXPECT_TRUE(StartsWithLineZero(w.form.text()));
  EXPECT_EQ(w.form.CaretPosition(), 0);
  EXPECT_EQ(w.r.CaretMark, 7);
}

TEST_F(PageNavigationTest, NearTheEndStartsTwentyLinesBeforeIt) {
  for (int32_t count : {20, 21, 30}) {
    for (int32_t i = 1; i <= count; ++i) w.st.Lines.Set(i, "Short line.");
    w.st.LineCount = count;
    w.st.PageSize = 4000;
    w.r.CaretMark = 3;
    NearEnd(w.r);
    EXPECT_EQ(w.st.PageLine, count > 20 ? count - 20 : 0) << count << " lines";
    EXPECT_EQ(w.form.text(), w.st.PageText);
    EXPECT_EQ(w.r.CaretMark, 3);
  }
}

TEST_F(PageNavigationTest, JumpWhileStoppedOnlyFocuses) {
  w.st.PageSeconds = 12;
  const int focus = w.form.text1_focus_count;
  Jump(w.r);
  EXPECT_EQ(w.form.text1_focus_count, focus + 1);
  EXPECT_EQ(w.st.PageSeconds, 12);
  EXPECT_TRUE(w.keys.heard.empty());
}

TEST_F(PageNavigationTest, JumpWhileReadingSilencesAndTurnsOnTheNextTick) {
  StartReadingBook();
  const int32_t next = w.st.CurLine;
  // Jump sets PageSeconds to 0 rather than turning the page itself, so the next tick, 0.05 s
  // later, finds the page's time past.
  Jump(w.r);
  EXPECT_EQ(w.st.Stopped, kFalse);
  EXPECT_EQ(w.st.PageSeconds, 0);
  EXPECT_EQ(w.keys.heard.back(), " ");
  w.Tick(0.05f);
  EXPECT_EQ(w.st.PageLine, next);
}

struct KeyUpCase {
  int key;
  int32_t caret;   // where the text box left the caret
  int32_t turned;  // the page shown afterwards, relative to the one before
};

class PageKeyUpTest : public PageNavigationTest, public ::testing::WithParamInterface<KeyUpCase> {};

TEST_P(PageKeyUpTest, TurnsThePageOnlyWhenTheCaretHardlyMoved) {
  w.st.PageSize = 300;
  w.Load(w.WriteBook("book.txt", Sentences(30)), 12);
  const int32_t before = w.st.PageLine;
  const int32_t next = w.st.CurLine;
  // The mark is where the caret stood before the key. Ending at 149 or 51 is a move of 49 and
  // turns the page; at 150 or 50 the move is 50 and the page stays. The End key at 100 has no move
  // at all yet turns nothing, because the key matters too.
  w.r.CaretMark = 100;
  w.form.SetCaretPosition(GetParam().caret);
  OnPageKeyUp(w.r, GetParam().key);
  const int32_t after = w.st.PageLine;
  EXPECT_EQ(after > before ? 1 : after < before ? -1 : 0, GetParam().turned);
  if (GetParam().turned == 1) {
    EXPECT_EQ(after, next);
  }
  // Without a turn the mark follows the caret, ready to be compared at the next release.
  if (GetParam().turned == 0) {
    EXPECT_EQ(w.r.CaretMark, GetParam().caret);
  }
}

INSTANTIATE_TEST_SUITE_P(Releases, PageKeyUpTest,
                         ::testing::Values(KeyUpCase{kKeyPageDown, 149, 1},
                                           KeyUpCase{kKeyPageDown, 150, 0},
                                           KeyUpCase{kKeyPageUp, 51, -1},
                                           KeyUpCase{kKeyPageUp, 50, 0},
                                           KeyUpCase{kKeyEnd, 100, 0}));

}  // namespace
}  // namespace chtets::testing
