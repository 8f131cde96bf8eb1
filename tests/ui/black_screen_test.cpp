/*
 * Tests black-screen mode against a fake form: switching it on and off, and the ticks of its three
 * timers. Each test builds a TickWorld, sets the state flags the case needs, calls the function
 * under test, and reads the result from the form's recorded moves, window position and state.
 * WanderRandom is handed to each Timer3 tick, so two worlds given the same ticks can be compared
 * step by step.
 */
#include "ui/black_screen.h"

#include <gtest/gtest.h>

#include <vector>

#include "fakes/fakes.h"

namespace chtets {
namespace {

using testing::FakeWorld;

// Counts calls instead of keeping a flag, so a cover hidden once too often shows up in the
// numbers.
class RecordingCover : public Cover {
 public:
  int shown = 0;
  int hidden = 0;
  void ShowCover() override { ++shown; }
  void HideCover() override { ++hidden; }
};

// A reader on a page of 20 characters, its caret moved away from CaretMark.
struct TickWorld : FakeWorld {
  Reader r{st, clipboard, nullptr, 0, {}};
  RecordingCover cover;
  WanderRandom random;

  TickWorld() {
    // 20 characters: 10 digits, 2 for the line break, 8 digits.
    form.ShowText("0123456789\r\n01234567");
    // The mark (7) and the caret (15) differ so that a test can tell which of them a tick goes
    // back to.
    r.CaretMark = 7;
    form.SetCaretPosition(15);
    // Drops the move made by the setup itself, so the lists hold only what a tick does.
    form.caret_moves.clear();
    form.MoveWindow(3000, 4000);
  }
};

TEST(BlackScreenTest, SpaceSwitchesOnAndOffAndEscOnlyLeaves) {
  TickWorld w;
  // Leaving while the mode is off must not touch the cover.
  LeaveBlackScreen(w.r, w.cover);
  EXPECT_EQ(w.cover.hidden, 0);
  EXPECT_EQ(w.st.BlackScreen, kFalse);

  SwitchBlackScreen(w.r, w.cover);
  EXPECT_EQ(w.cover.shown, 1);
  EXPECT_EQ(w.st.BlackScreen, kTrue);
  EXPECT_EQ(w.form.window_state(), WindowState::Minimized);
  EXPECT_TRUE(w.form.TimerEnabled(Timer::Timer4));

  SwitchBlackScreen(w.r, w.cover);
  EXPECT_EQ(w.cover.hidden, 1);
  EXPECT_EQ(w.st.BlackScreen, kFalse);
  EXPECT_EQ(w.form.window_state(), WindowState::Normal);

  SwitchBlackScreen(w.r, w.cover);
  LeaveBlackScreen(w.r, w.cover);
  EXPECT_EQ(w.cover.hidden, 2);
  EXPECT_EQ(w.st.BlackScreen, kFalse);
  EXPECT_EQ(w.form.window_state(), WindowState::Normal);
}

// Black screen and Check2 are both on, so being stopped is the only thing left to hold the tick
// back.
TEST(BlackScreenTest, Timer3DoesNothingWhileStopped) {
  TickWorld w;
  w.st.BlackScreen = kTrue;
  w.form.SetCheckValue(Check::Check2, 1);
  OnTimer3Tick(w.r, w.random, true);
  EXPECT_TRUE(w.form.caret_moves.empty());
  EXPECT_TRUE(w.form.focused_checks.empty());
  EXPECT_EQ(w.form.WindowTop(), 3000);
  EXPECT_EQ(w.form.WindowLeft(), 4000);
}

TEST(BlackScreenTest, Timer3PutsTheCaretLineOnTopAndTheCaretBackAtTheMark) {
  TickWorld w;
  w.st.Stopped = kFalse;
  OnTimer3Tick(w.r, w.random, true);
  // First to the end of the text, 20, then to CaretMark, 7, not to the 15 where the caret stood.
  EXPECT_EQ(w.form.caret_moves, (std::vector<int32_t>{20, 7}));
  EXPECT_TRUE(w.form.focused_checks.empty());
  // Out of black-screen mode the window stays put.
  EXPECT_EQ(w.form.WindowTop(), 3000);
  EXPECT_EQ(w.form.WindowLeft(), 4000);

  // The tick focuses Check2 only when it is checked; the tick before left the list empty.
  w.form.SetCheckValue(Check::Check2, 1);
  OnTimer3Tick(w.r, w.random, true);
  EXPECT_EQ(w.form.focused_checks, std::vector<Check>{Check::Check2});
}

TEST(BlackScreenTest, WanderIsTheSameInEveryRunAndWithinTheStep) {
  TickWorld w;
  TickWorld again;
  for (TickWorld* world : {&w, &again}) {
    world->st.Stopped = kFalse;
    world->st.BlackScreen = kTrue;
  }
  bool moved = false;
  for (int tick = 0; tick < 50; ++tick) {
    const int32_t top = w.form.WindowTop();
    const int32_t left = w.form.WindowLeft();
    OnTimer3Tick(w.r, w.random, true);
    OnTimer3Tick(again.r, again.random, true);
    // One tick moves the window by at most 199 on each axis, in either direction.
    EXPECT_LE(std::abs(w.form.WindowTop() - top), 199);
    EXPECT_LE(std::abs(w.form.WindowLeft() - left), 199);
    moved = moved || w.form.WindowTop() != top || w.form.WindowLeft() != left;
    EXPECT_EQ(w.form.WindowTop(), again.form.WindowTop());
    EXPECT_EQ(w.form.WindowLeft(), again.form.WindowLeft());
  }
  // Without this, a window that never moved would pass all the checks above.
  EXPECT_TRUE(moved);
}

TEST(BlackScreenTest, AWindowThatCannotMoveStaysButTheSequenceGoesOn) {
  TickWorld w;
  TickWorld fresh;
  for (TickWorld* world : {&w, &fresh}) {
    world->st.Stopped = kFalse;
    world->st.BlackScreen = kTrue;
  }
  // The false says the window cannot be moved; the tick must still use up its random numbers.
  OnTimer3Tick(w.r, w.random, false);
  EXPECT_EQ(w.form.WindowTop(), 3000);
  EXPECT_EQ(w.form.WindowLeft(), 4000);

  // The next move is the second step of the sequence, not the first.
  OnTimer3Tick(w.r, w.random, true);
  OnTimer3Tick(fresh.r, fresh.random, true);
  const int32_t first_top = fresh.form.WindowTop();
  const int32_t first_left = fresh.form.WindowLeft();
  OnTimer3Tick(fresh.r, fresh.random, true);
  // The first world still stood at 3000, 4000, so its whole shift is one step. The other has moved
  // twice, so its first step is taken off before comparing.
  EXPECT_EQ(w.form.WindowTop() - 3000, fresh.form.WindowTop() - first_top);
  EXPECT_EQ(w.form.WindowLeft() - 4000, fresh.form.WindowLeft() - first_left);
}

TEST(BlackScreenTest, OneShotTimersMinimiseAgainOnlyInBlackScreenMode) {
  for (const Flag black : {kFalse, kTrue}) {
    SCOPED_TRACE(black);
    TickWorld w;
    w.st.BlackScreen = black;
    const WindowState expected = black ? WindowState::Minimized : WindowState::Normal;

    w.form.SetTimerEnabled(Timer::Timer4, true);
    OnTimer4Tick(w.r);
    // Unlike Timer3, this tick returns the caret to where it stood, 15, and not to CaretMark.
    EXPECT_EQ(w.form.caret_moves, (std::vector<int32_t>{20, 15}));
    EXPECT_FALSE(w.form.TimerEnabled(Timer::Timer4));
    EXPECT_EQ(w.form.window_state(), expected);

    // Back to normal first, or the state left by Timer4 would hide what Timer5 does.
    w.form.SetWindowState(WindowState::Normal);
    w.form.SetTimerEnabled(Timer::Timer5, true);
    OnTimer5Tick(w.r);
    EXPECT_FALSE(w.form.TimerEnabled(Timer::Timer5));
    EXPECT_EQ(w.form.window_state(), expected);
  }
}

TEST(BlackScreenTest, RandomNumbersLieInZeroToOne) {
  WanderRandom random;
  for (int i = 0; i < 10000; ++i) {
    const double r = random.Next();
    // ASSERT ends the test at the first bad number instead of reporting up to 10000 of them; 0 is
    // allowed, 1 is not.
    ASSERT_GE(r, 0.0);
    ASSERT_LT(r, 1.0);
  }
}

}  // namespace
}  // namespace chtets
