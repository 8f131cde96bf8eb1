/*
 * Drives the reader's black screen with key events and checks three things together: the cover
 * window, the main window's minimised state, and the BlackScreen and Stopped values in the
 * reader's state. Space on the main window brings up the cover and minimises the main window. Keys
 * sent to the cover must then act on the reader as if the main window had received them.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>

#include "ui/black_screen.h"
#include "ui/dialogs_world.h"

namespace chtets {
namespace {

class BlackScreenWindowTest : public testing::DialogsTest {
 protected:
  void SetUp() override {
    DialogsTest::SetUp();
    std::string book;
    // Written before Start, which loads the text; 200 sentences leave room for PageLine to grow
    // when a page is turned.
    for (int i = 1; i <= 200; ++i) book += "Sentence " + std::to_string(i) + " of the book.\r\n";
    Write("Kiv.def", book);
    Start();
  }
};

TEST_F(BlackScreenWindowTest, SpaceWhileReadingCoversTheScreenAndKeysStillActOnTheMainWindow) {
  PressOnMain(Qt::Key_Return);
  ASSERT_EQ(st().Stopped, kFalse);
  PressOnMain(Qt::Key_Space);

  BlackScreenWindow* cover = windows_->black_screen();
  ASSERT_NE(cover, nullptr);
  EXPECT_TRUE(cover->isVisible());
  EXPECT_EQ(cover->geometry(), cover->screen()->geometry());
  EXPECT_EQ(cover->cursor().shape(), Qt::BlankCursor);
  EXPECT_EQ(st().BlackScreen, kTrue);
  EXPECT_TRUE(window_->isMinimized());
  EXPECT_EQ(st().Stopped, kFalse);
  EXPECT_TRUE(window_->form().TimerEnabled(Timer::Timer1));

  // The cover hands the focus back to the main window's text box.
  cover->activateWindow();
  QCoreApplication::processEvents();
  EXPECT_EQ(window_->focusWidget(), window_->controls().Text1);

  // Keys that reach the cover act on the main window: Enter stops reading,
  // Ctrl+PageDown turns the page, Space leaves the black screen.
  const int32_t page = st().PageLine;
  PressIn(cover, Qt::Key_Return);
  EXPECT_EQ(st().Stopped, kTrue);
  // PressIn takes no modifiers, so Ctrl+PageDown is sent to the cover's window handle directly.
  QTest::keyClick(cover->windowHandle(), Qt::Key_PageDown, Qt::ControlModifier);
  EXPECT_GT(st().PageLine, page);
  PressIn(cover, Qt::Key_Space);
  EXPECT_FALSE(cover->isVisible());
  EXPECT_EQ(st().BlackScreen, kFalse);
  EXPECT_FALSE(window_->isMinimized());
}

TEST_F(BlackScreenWindowTest, EscLeavesTheBlackScreenAndDoesNothingOutsideIt) {
  PressOnMain(Qt::Key_Escape);
  // The cover does not exist until the first Space. Leaving the black screen later only hides it,
  // so the pointer stays usable below.
  EXPECT_EQ(windows_->black_screen(), nullptr);
  EXPECT_EQ(st().BlackScreen, kFalse);

  PressOnMain(Qt::Key_Space);
  ASSERT_NE(windows_->black_screen(), nullptr);
  PressIn(windows_->black_screen(), Qt::Key_Escape);
  EXPECT_FALSE(windows_->black_screen()->isVisible());
  EXPECT_EQ(st().BlackScreen, kFalse);
  EXPECT_FALSE(window_->isMinimized());
}

TEST_F(BlackScreenWindowTest, LeavingTheBlackScreenGivesTheKeyboardBackToTheMainWindow) {
  for (Qt::Key leave : {Qt::Key_Escape, Qt::Key_Space}) {
    PressOnMain(Qt::Key_Space);
    BlackScreenWindow* cover = windows_->black_screen();
    cover->activateWindow();
    // The cover must really be active first, or the wait for the main window below would prove
    // nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(cover));
    PressIn(cover, leave);
    // The restored window is the active one again, its text box focused, so
    // the next key is the reader's.
    EXPECT_TRUE(QTest::qWaitForWindowActive(window_.get())) << leave;
    EXPECT_EQ(QApplication::focusWidget(), window_->controls().Text1) << leave;
  }
}

TEST_F(BlackScreenWindowTest, StartingToReadInBlackScreenMinimisesAgainHalfASecondLater) {
  PressOnMain(Qt::Key_Space);
  // Timer4 has to be off before the window is restored, so that its pending tick does not mix with
  // the Timer5 checked below.
  QTRY_VERIFY_WITH_TIMEOUT(!window_->form().TimerEnabled(Timer::Timer4), 5000);
  window_->showNormal();
  ASSERT_FALSE(window_->isMinimized());
  PressIn(windows_->black_screen(), Qt::Key_Return);
  ASSERT_EQ(st().Stopped, kFalse);
  EXPECT_TRUE(window_->form().TimerEnabled(Timer::Timer5));
  // The 5000 ms is only an upper limit; the wait ends as soon as the window is minimised.
  QTRY_VERIFY_WITH_TIMEOUT(window_->isMinimized(), 5000);
  EXPECT_FALSE(window_->form().TimerEnabled(Timer::Timer5));
}

}  // namespace
}  // namespace chtets
