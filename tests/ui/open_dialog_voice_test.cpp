// The open dialog driven by keys alone, as a listener who does not look uses
// it: what is heard at each key, and how few keys open a book.

#include <gtest/gtest.h>

#include <QTest>
#include <filesystem>
#include <string>

#include "base/cp1251.h"
#include "storage/settings_file.h"
#include "ui/dialogs_world.h"
#include "ui/open_dialog.h"

namespace chtets::testing {
namespace {

namespace fs = std::filesystem;

// lib/cur.txt is shown; the book wanted lies two folders further down, in
// lib/fiction/russian, beside others to pass over.
class OpenDialogVoiceTest : public DialogsTest {
 protected:
  void SetUp() override {
    DialogsTest::SetUp();
    for (const char* folder : {"lib/essays", "lib/fiction/english", "lib/fiction/russian"}) {
      fs::create_directories(dir_.native(folder));
    }
    for (const char* book : {"lib/cur.txt", "lib/essays/x.txt", "lib/fiction/english/y.txt",
                             "lib/fiction/russian/anna.txt", "lib/fiction/russian/war.txt"}) {
      Write(book, std::string("The first line of ") + book + ".\r\n");
    }
    ReaderState settings;
    settings.AppDir = app_dir();
    DefaultTimings(settings);
    settings.TextPath = app_dir() + "lib/cur.txt";
    settings.History[1] = settings.TextPath;
    SaveSettings(settings);
    Start();
  }

  // One key as the listener presses it, in whatever window has the keyboard;
  // what the speech program was given last, in UTF-8.
  std::string Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    ++keys_pressed_;
    QWindow* window = QGuiApplication::focusWindow();
    if (window == nullptr) window = window_->windowHandle();
    QTest::keyClick(window, key, modifiers);
    QCoreApplication::processEvents();
    return keys_.heard.empty() ? "" : Cp1251ToUtf8(keys_.heard.back());
  }

  int keys_pressed_ = 0;
};

TEST_F(OpenDialogVoiceTest, ABookTwoFoldersAwayOpensInNineKeysWithEachStepHeard) {
  EXPECT_EQ(Key(Qt::Key_N), "открыть книгу. папка lib, книг: 1. cur.");
  OpenDialog* d = windows_->open_dialog();
  ASSERT_NE(d, nullptr);
  QTRY_VERIFY(d->isActiveWindow());
  EXPECT_EQ(Key(Qt::Key_Tab), "папка lib");
  EXPECT_EQ(Key(Qt::Key_F), "папка fiction");  // typed letters find the folder
  EXPECT_EQ(Key(Qt::Key_Return), "папка fiction, книг: 0");
  EXPECT_EQ(Key(Qt::Key_R), "папка russian");
  EXPECT_EQ(Key(Qt::Key_Return), "папка russian, книг: 2");
  EXPECT_EQ(Key(Qt::Key_Tab, Qt::ShiftModifier), "книги в папке, anna.");
  EXPECT_EQ(Key(Qt::Key_W), "war.");
  EXPECT_EQ(Key(Qt::Key_Return), "war. Загружено.");
  EXPECT_EQ(keys_pressed_, 9);
  EXPECT_FALSE(d->isVisible());
  EXPECT_EQ(st().TextPath, app_dir() + "lib/fiction/russian/war.txt");
  EXPECT_EQ(st().History[2], app_dir() + "lib/cur.txt");
}

TEST_F(OpenDialogVoiceTest, TheHistoryAndTheOtherControlsSayWhatHasTheFocus) {
  Key(Qt::Key_N);
  QTRY_VERIFY(windows_->open_dialog()->isActiveWindow());
  EXPECT_EQ(Key(Qt::Key_Tab), "папка lib");
  EXPECT_EQ(Key(Qt::Key_Tab), "диск /");
  EXPECT_EQ(Key(Qt::Key_Tab), "прошлые книги, cur.");
  EXPECT_EQ(Key(Qt::Key_Down), "пусто");
  EXPECT_EQ(Key(Qt::Key_Tab), "имя файла cur.txt");
  EXPECT_EQ(Key(Qt::Key_Tab), "записать текст из буфера обмена в файл с этим именем");
  // F1 on any control says the dialog's keys.
  EXPECT_TRUE(Key(Qt::Key_F1).starts_with("Стрелки и первые буквы: по списку")) << Key(Qt::Key_F1);
}

TEST_F(OpenDialogVoiceTest, QuietOpensTheDialogWithoutAWord) {
  st().Quiet = kTrue;
  keys_.heard.clear();
  Key(Qt::Key_N);
  QTRY_VERIFY(windows_->open_dialog()->isActiveWindow());
  Key(Qt::Key_Tab);
  Key(Qt::Key_Down);
  for (const std::string& heard : keys_.heard) EXPECT_EQ(heard, " ") << "only the stop's silence";
}

}  // namespace
}  // namespace chtets::testing
