/*
 * Drives reading with a simulated clock. StartStop sends the page's speech from the caret and
 * notes the start time; each reading tick then compares the elapsed time with PageSeconds, moving
 * the caret and the countdown until the time is past, when the next page is spoken and its
 * position saved. At the end of the text the clock stops and the position file is deleted unless
 * saving is switched off. Autosave counts its own ticks while the clock runs.
 */
#include "reading/reading_clock.h"

#include <gtest/gtest.h>

#include <cmath>

#include "base/cp1251.h"
#include "core/page_assembly.h"
#include "reading_world.h"
#include "speech/speak_page_text.h"

namespace chtets::testing {
namespace {

std::string Cp(const char* utf8) { return Utf8ToCp1251(utf8); }

// Whole seconds are rounded down: 3.75 gives 3. On the tick that turns a page the value can be
// negative, where floor gives -1 for -0.5 and a plain cast would give 0.
std::string SecondsCaption(float left) {
  return " " + std::to_string(static_cast<long long>(std::floor(left))) + Cp(" сек");
}

// The length check comes first because the subtraction would wrap around for a shorter `s`.
bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

class ReadingClockTest : public ::testing::Test {
 protected:
  ReadingWorld w;
  std::string book;

  void SetUp() override {
    // PageSize must be set before Load, which builds the first page from it.
    w.st.PageSize = 300;
    book = w.WriteBook("book.txt", Sentences(30));
    w.Load(book);
  }
};

TEST_F(ReadingClockTest, ReadsAWholeTextPageByPageToItsEnd) {
  // The file is written so that its deletion at the end of the text can be seen.
  SavePosition(w.st, book, 6, 0);
  ASSERT_TRUE(w.Exists(PositionPathOf(book)));
  StartStop(w.r);
  ASSERT_EQ(w.st.Stopped, kFalse);
  EXPECT_EQ(w.form.CaptionOf(Caption::Command2), Cp("Стоп"));
  EXPECT_TRUE(w.form.TimerEnabled(Timer::Timer2));
  EXPECT_EQ(w.keys.heard.back(), MakeSpeechText(w.st, w.st.PageText).text);

  float page_start = w.clock.now;
  int pages = 1;
  for (int tick = 0; tick < 100000 && w.form.TimerEnabled(Timer::Timer1); ++tick) {
    // Read before the tick, because a page turn replaces PageSeconds.
    const float seconds = w.st.PageSeconds;
    const size_t heard = w.keys.heard.size();
    w.Tick(0.05f);
    const float elapsed = w.clock.now - page_start;
    if (elapsed <= seconds) {
      ASSERT_EQ(w.keys.heard.size(), heard);
      ASSERT_EQ(w.form.CaptionOf(Caption::Label1), SecondsCaption(seconds - elapsed));
      // The caret follows from the time since the page began: 1.25 s at speed 10 gives 12.5, so 12
      // characters past CaretPos. Beyond PageLen it is not compared.
      const float mark = w.st.CaretPos + std::floor(elapsed * w.st.CaretSpeed);
      if (mark <= w.st.PageLen) {
        ASSERT_EQ(w.form.CaretPosition(), mark) << "tick " << tick;
      }
    } else if (w.st.TextEnded == kFalse) {
      // The first tick past the page's time sends the next page.
      ++pages;
      page_start = w.clock.now;
      ASSERT_EQ(w.keys.heard.size(), heard + 1);
      ASSERT_EQ(w.keys.heard.back(), MakeSpeechText(w.st, w.st.PageText).text);
      ASSERT_EQ(w.form.text(), w.st.PageText);
      // The turning tick still subtracts the old page's elapsed time from the new page's length.
      ASSERT_EQ(w.form.CaptionOf(Caption::Label1), SecondsCaption(w.st.PageSeconds - elapsed));
      ASSERT_EQ(w.form.CaretPosition(), 0);
    }
  }
  EXPECT_GE(pages, 5);
  EXPECT_TRUE(EndsWith(w.form.text(), kClosingMessage));
  EXPECT_NE(w.st.TextEnded, kFalse);
  EXPECT_NE(w.st.Stopped, kFalse);
  EXPECT_EQ(w.form.CaptionOf(Caption::Command2), Cp("Пуск"));
  EXPECT_EQ(w.form.CaptionOf(Caption::Label5), Cp("КОНЕЦ"));
  EXPECT_EQ(w.form.CaptionOf(Caption::Label1), "");
  EXPECT_EQ(w.form.CaretPosition(), w.form.TextLength());
  EXPECT_FALSE(w.Exists(PositionPathOf(book)));
}

TEST_F(ReadingClockTest, EndOfTextKeepsThePositionFileWhileNoSaveIsTicked) {
  w.form.SetCheckValue(Check::Check1, 1);
  w.st.NoSave = kFalse;  // the deletion looks at the switch itself
  SavePosition(w.st, book, 6, 0);
  w.Load(book, 25);
  StartStop(w.r);
  for (int tick = 0; tick < 100000 && w.form.TimerEnabled(Timer::Timer1); ++tick) w.Tick(0.5f);
  ASSERT_NE(w.st.TextEnded, kFalse);
  EXPECT_TRUE(w.Exists(PositionPathOf(book)));
}

TEST_F(ReadingClockTest, PageStartedBeforeMidnightGoesOnAfterIt) {
  w.st.Stopped = kFalse;
  w.form.SetTimerEnabled(Timer::Timer1, true);
  // The clock counts seconds of the day and restarts at 86400: 0.5 s before midnight plus 0.75 s
  // after it is 1.25 s elapsed, leaving 3.75, and 1.25 times 10 puts the caret at 12.
  w.st.PageStartTime = 86399.5f;
  w.st.PageSeconds = 5;
  w.st.CaretSpeed = 10;
  w.st.CaretPos = 0;
  w.clock.now = 0.75f;
  const int shown = w.form.shown_texts;
  ReadingTick(w.r);
  EXPECT_EQ(w.form.shown_texts, shown);  // 1.25 s into a page of 5 s
  EXPECT_EQ(w.form.CaptionOf(Caption::Label1), SecondsCaption(3.75f));
  EXPECT_EQ(w.r.CaretMark, 12);
  EXPECT_EQ(w.form.CaretPosition(), 12);
}

TEST_F(ReadingClockTest, PageTurnsOnlyOnceItsTimeIsStrictlyPast) {
  w.st.Stopped = kFalse;
  w.form.SetTimerEnabled(Timer::Timer1, true);
  w.st.PageStartTime = 100;
  w.st.PageSeconds = 2;
  // Exactly 2 s elapsed is not past 2 s; at 102.25 it is 2.25 and the page turns. These values are
  // exact in float, so the comparison really meets equality.
  w.clock.now = 102;
  const int32_t page = w.st.PageLine;
  ReadingTick(w.r);
  EXPECT_EQ(w.st.PageLine, page);
  w.clock.now = 102.25f;
  ReadingTick(w.r);
  EXPECT_GT(w.st.PageLine, page);
}

TEST_F(ReadingClockTest, EveryPageTurnPutsTheNewPageOnDisk) {
  StartStop(w.r);
  for (int turn = 0; turn < 3; ++turn) {
    const int32_t page = w.st.PageLine;
    while (w.st.PageLine == page) w.Tick(0.5f);
    // At the end of the text the position file is deleted, so the checks below need a text that is
    // still running.
    ASSERT_EQ(w.st.TextEnded, kFalse);
    EXPECT_EQ(w.StoredAt(book).CurLine, w.st.PageLine);
    EXPECT_EQ(w.StoredAt(book).CaretPos, 0);
  }
}

TEST_F(ReadingClockTest, AutosaveComesOnTheThirtiethTickAfterEachStart) {
  w.Load(book, 6);
  const std::string position = PositionPathOf(book);
  StartStop(w.r);
  // AutosaveTick is called directly and the clock stands still, so no page turn can write the file
  // in between.
  for (int tick = 1; tick <= 29; ++tick) AutosaveTick(w.r);
  EXPECT_FALSE(w.Exists(position));
  AutosaveTick(w.r);
  ASSERT_TRUE(w.Exists(position));
  EXPECT_EQ(w.StoredAt(book).CurLine, 6);

  StartStop(w.r);  // stop saves,
  StartStop(w.r);  // and a new start counts from 0 again
  // The stop above has just written the file; it has to go before the new count can be observed.
  RemoveFile(position);
  for (int tick = 1; tick <= 29; ++tick) AutosaveTick(w.r);
  EXPECT_FALSE(w.Exists(position));
  AutosaveTick(w.r);
  EXPECT_TRUE(w.Exists(position));
}

TEST_F(ReadingClockTest, AutosaveCountsNothingWhileTheClockIsOff) {
  w.Load(book, 6);
  StartStop(w.r);
  // At the end of the text the clock stops and Timer2 goes on.
  for (int page = 0; page < 100 && w.st.TextEnded == kFalse; ++page) w.Tick(w.st.PageSeconds + 1);
  ASSERT_NE(w.st.TextEnded, kFalse);
  ASSERT_TRUE(w.form.TimerEnabled(Timer::Timer2));
  RemoveFile(PositionPathOf(book));
  for (int tick = 1; tick <= 40; ++tick) AutosaveTick(w.r);
  EXPECT_EQ(w.st.AutosaveTicks, 0);
  EXPECT_FALSE(w.Exists(PositionPathOf(book)));
}

TEST_F(ReadingClockTest, StopSilencesAndSavesWhereTheCaretStands) {
  w.Load(book, 6);
  StartStop(w.r);
  // Set after the start, which itself moves the caret to the beginning of a word.
  w.form.SetCaretPosition(42);
  StartStop(w.r);
  EXPECT_NE(w.st.Stopped, kFalse);
  EXPECT_FALSE(w.form.TimerEnabled(Timer::Timer1));
  EXPECT_FALSE(w.form.TimerEnabled(Timer::Timer2));
  EXPECT_EQ(w.form.CaptionOf(Caption::Command2), Cp("Пуск"));
  EXPECT_EQ(w.keys.heard.back(), " ");
  EXPECT_EQ(w.st.CaretPos, 42);
  EXPECT_EQ(w.StoredAt(book).CurLine, 6);
  EXPECT_EQ(w.StoredAt(book).CaretPos, 42);
}

struct CaretCase {
  int32_t caret;
  int16_t start;  // where speech begins
};

class StartCaretTest : public ReadingClockTest, public ::testing::WithParamInterface<CaretCase> {};

TEST_P(StartCaretTest, SpeechBeginsAtTheStartOfTheWordUnderTheCaret) {
  w.st.PageText = "Alpha beta.Gamma delta";
  // Page and text box are replaced together, since the caret is read from the box and the speech
  // from PageText.
  w.form.ShowText(w.st.PageText);
  w.form.SetCaretPosition(GetParam().caret);
  StartStop(w.r);
  EXPECT_EQ(w.st.CaretPos, GetParam().start);
  EXPECT_EQ(w.form.CaretPosition(), GetParam().start);
  EXPECT_EQ(w.keys.heard.back(), MakeSpeechText(w.st, w.st.PageText.substr(GetParam().start)).text);
  EXPECT_EQ(w.st.PageStartTime, w.clock.now);
  EXPECT_NE(w.st.PageSeconds, 0);
}

INSTANTIATE_TEST_SUITE_P(Carets, StartCaretTest,
                         ::testing::Values(CaretCase{8, 6},    // "be|ta" after "Alpha "
                                           CaretCase{6, 6},    // just after the space
                                           CaretCase{14, 11},  // "Gam|ma" after the period
                                           CaretCase{3, 0},    // nothing to its left
                                           CaretCase{0, 0}));

TEST_F(ReadingClockTest, StartAtTheVeryEndOfThePageJumpsToTheNext) {
  w.Load(book, 6);
  // Nothing is left to speak here, so starting acts like a jump: silence is sent, PageSeconds
  // becomes 0 and the next tick turns the page.
  w.form.SetCaretPosition(w.form.TextLength());
  const size_t heard = w.keys.heard.size();
  StartStop(w.r);
  EXPECT_EQ(w.st.Stopped, kFalse);
  EXPECT_EQ(w.st.PageSeconds, 0);
  ASSERT_EQ(w.keys.heard.size(), heard + 1);  // only the silence
  EXPECT_EQ(w.keys.heard.back(), " ");
  const int32_t next = w.st.CurLine;
  w.Tick(0.05f);
  EXPECT_EQ(w.st.PageLine, next);
}

TEST_F(ReadingClockTest, StartReadsAnEditedTableAgainAndSurvivesAVanishedText) {
  // The first line is the text to find and the second its replacement, so " tale " in the speech
  // shows that the table was read before speaking.
  WriteWholeFile(w.st.AppDir + "Zamena.txt", " story \r\n tale \r\n");
  w.st.ReplacementsStale = kTrue;
  w.st.TextStale = kTrue;
  const std::string page = w.st.PageText;
  RemoveFile(book);
  StartStop(w.r);
  EXPECT_EQ(w.st.ReplacementsStale, kFalse);
  EXPECT_NE(w.keys.heard.back().find(" tale "), std::string::npos);
  // The text could not be read again: the page shown is read, the flag stays.
  EXPECT_NE(w.st.TextStale, kFalse);
  EXPECT_EQ(w.st.PageText, page);
  EXPECT_EQ(w.st.Stopped, kFalse);
}

TEST_F(ReadingClockTest, NoCursLeavesTheCaretAloneAndFocusesItsSwitch) {
  w.form.SetCheckValue(Check::Check2, 1);
  StartStop(w.r);
  EXPECT_EQ(w.form.focused_checks.back(), Check::Check2);
  const size_t moves = w.form.caret_moves.size();
  w.Tick(1);
  EXPECT_EQ(w.form.caret_moves.size(), moves);
  // The mark goes on advancing with time even though the visible caret is not moved.
  EXPECT_GT(w.r.CaretMark, 0);
  const size_t focused = w.form.focused_checks.size();
  // One second has passed already, so adding PageSeconds takes the clock past the page's time.
  w.Tick(w.st.PageSeconds);
  EXPECT_EQ(w.form.focused_checks.size(), focused + 1);  // the page turn
}

}  // namespace
}  // namespace chtets::testing
