#include "ui/keys_until_focused.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <QWindow>
#include <memory>

#include "ui/qt_test_app.h"

namespace chtets::testing {
namespace {

// A window that has the keyboard, and one shown over it that does not take
// the focus, as under a window manager that keeps it from a new window.
class KeysUntilFocusedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApp();
    under_ = std::make_unique<QLineEdit>();
    under_->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(under_.get()));
    over_ = std::make_unique<QLineEdit>();
    over_->setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    over_->setAttribute(Qt::WA_ShowWithoutActivating);
    over_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(over_.get()));
    // The platform may hand it the focus all the same: back to the one under.
    under_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(under_.get()));
  }

  void TypeUnder(char c) {
    QTest::keyClick(under_->windowHandle(), c);
    QCoreApplication::processEvents();
  }

  std::unique_ptr<QLineEdit> under_;
  std::unique_ptr<QLineEdit> over_;
};

// The focus never comes: after the wait the window is spoken for and given
// the keys held, and the next keys go to it too, until it is hidden.
TEST_F(KeysUntilFocusedTest, AWindowThatNeverTakesTheFocusStillGetsItsKeysAfterTheWait) {
  auto* keys = new KeysUntilFocused(over_.get());
  QString said_with;
  keys->Wait([&] { said_with = over_->text() + "|"; });
  TypeUnder('a');
  TypeUnder('b');
  EXPECT_EQ(under_->text(), "");
  EXPECT_EQ(over_->text(), "");
  QTRY_COMPARE_WITH_TIMEOUT(over_->text(), QString("ab"), kFocusWaitMs + 2000);
  EXPECT_EQ(said_with, "|") << "spoken for before its keys";
  TypeUnder('c');
  EXPECT_EQ(over_->text(), "abc");
  over_->hide();
  TypeUnder('d');
  EXPECT_EQ(under_->text(), "d");
}

}  // namespace
}  // namespace chtets::testing
