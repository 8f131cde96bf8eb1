// The reading settings dialog driven by keys alone, as a listener who does
// not look uses it: what is heard at each key.

#include <gtest/gtest.h>

#include <QLocale>
#include <QTest>
#include <string>

#include "base/cp1251.h"
#include "storage/settings_file.h"
#include "ui/dialogs_world.h"
#include "ui/settings_dialog.h"

namespace chtets::testing {
namespace {

class SettingsDialogVoiceTest : public DialogsTest {
 protected:
  void SetUp() override {
    DialogsTest::SetUp();
    saved_locale_ = QLocale();
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    Write("book.txt", "The first line.\r\n");
    ReaderState settings;
    settings.AppDir = app_dir();
    DefaultTimings(settings);
    settings.PageAdd = 0.25f;
    settings.TextPath = app_dir() + "book.txt";
    SaveSettings(settings);
    Start();
  }
  void TearDown() override { QLocale::setDefault(saved_locale_); }

  // One key in whatever window has the keyboard; what the speech program was
  // given last, in UTF-8.
  std::string Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWindow* window = QGuiApplication::focusWindow();
    if (window == nullptr) window = window_->windowHandle();
    QTest::keyClick(window, key, modifiers);
    QCoreApplication::processEvents();
    return keys_.heard.empty() ? "" : Cp1251ToUtf8(keys_.heard.back());
  }

  // O, the dialog up and active; what it said on opening.
  std::string Open() {
    const std::string said = Key(Qt::Key_O);
    EXPECT_NE(windows_->settings_dialog(), nullptr);
    if (windows_->settings_dialog() != nullptr) {
      EXPECT_TRUE(QTest::qWaitForWindowActive(windows_->settings_dialog()));
    }
    QCoreApplication::processEvents();
    return said;
  }

  QLocale saved_locale_;
};

TEST_F(SettingsDialogVoiceTest, WhereItIsTheFieldsTheTypedValueAndWhatOkDid) {
  EXPECT_EQ(Open(), "настройки чтения. добавка ко времени страницы, секунд 0,25");
  EXPECT_EQ(Key(Qt::Key_Tab), "запускать программу речи при старте: выключено");
  EXPECT_EQ(Key(Qt::Key_Tab, Qt::ShiftModifier), "добавка ко времени страницы, секунд 0,25");
  EXPECT_EQ(Key(Qt::Key_1), "1");  // the focus selected the value: typing replaces it
  EXPECT_EQ(Key(Qt::Key_Comma), ",");
  EXPECT_EQ(Key(Qt::Key_X), "x");
  // No number: OK says the field it stopped at and stays.
  EXPECT_EQ(Key(Qt::Key_Return), "не число: добавка ко времени страницы, секунд 1,x");
  ASSERT_TRUE(windows_->settings_dialog()->isVisible());
  EXPECT_EQ(Key(Qt::Key_Backspace), "1,");  // a deletion says what is left
  EXPECT_EQ(Key(Qt::Key_5), "5");
  EXPECT_TRUE(Key(Qt::Key_F1).starts_with("Tab: по полям."));
  EXPECT_EQ(Key(Qt::Key_Return), "настройки приняты");
  EXPECT_EQ(st().PageAdd, 1.5f);
  QTRY_VERIFY(windows_->settings_dialog() == nullptr || !windows_->settings_dialog()->isVisible());

  Open();
  EXPECT_EQ(Key(Qt::Key_Escape), "настройки не изменены");
  EXPECT_EQ(st().PageAdd, 1.5f);
}

// "Помалкивать" turned on is the last thing said; from then on the dialog is
// as silent as every other message.
TEST_F(SettingsDialogVoiceTest, QuietSilencesIt) {
  Open();
  Key(Qt::Key_Tab);
  EXPECT_EQ(Key(Qt::Key_Tab), "помалкивать: не говорить о действиях: выключено");
  EXPECT_EQ(Key(Qt::Key_Space), "помалкивать: не говорить о действиях: включено");
  const size_t before = keys_.heard.size();
  Key(Qt::Key_Return);
  EXPECT_EQ(st().Quiet, kTrue);
  QTRY_VERIFY(windows_->settings_dialog() == nullptr || !windows_->settings_dialog()->isVisible());
  Open();
  Key(Qt::Key_Tab);
  Key(Qt::Key_Escape);
  for (size_t i = before; i < keys_.heard.size(); ++i) {
    EXPECT_EQ(keys_.heard[i], " ") << "only the stop's silence: " << Cp1251ToUtf8(keys_.heard[i]);
  }
}

}  // namespace
}  // namespace chtets::testing
