#pragma once

// The main window with its other windows over the recording fakes, in a
// program folder of its own.

#include <gtest/gtest.h>

#include <QTest>
#include <QWindow>
#include <memory>
#include <string>

#include "fakes/fakes.h"
#include "base/files.h"
#include "ui/main_window.h"
#include "ui/other_windows_qt.h"
#include "ui/qt_test_app.h"

namespace chtets::testing {

class DialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApp();
    ASSERT_TRUE(dir_.valid());
    Write("Kiv.def", "The default text.\r\n");
  }

  // The program folder, CP1251, ending in '/'.
  std::string app_dir() const { return dir_.app_dir(); }

  // Writes bytes to the file at path, relative to the program folder.
  void Write(const std::string& path, const std::string& bytes) {
    ASSERT_TRUE(WriteWholeFile(app_dir() + path, bytes)) << path;
  }

  // Starts the reader as the program does, shown and active.
  void Start() {
    window_ =
        std::make_unique<MainWindow>(app_dir(), PlatformParts{clipboard_, keys_, starter_, clock_});
    windows_ = std::make_unique<OtherWindowsQt>(*window_);
    window_->StartUp();
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    QCoreApplication::processEvents();
  }

  ReaderState& st() { return window_->state(); }

  // A key pressed while the main window has the keyboard.
  void PressOnMain(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(window_->windowHandle(), key, modifiers);
  }

  // A key pressed in the window w, reaching its focused control.
  static void PressIn(QWidget* w, Qt::Key key) { QTest::keyClick(w->windowHandle(), key); }

  TempAppDir dir_;
  FakeClipboard clipboard_;
  FakeKeys keys_{&clipboard_};
  FakeStarter starter_;
  FakeClock clock_;
  std::unique_ptr<MainWindow> window_;
  std::unique_ptr<OtherWindowsQt> windows_;
};

}  // namespace chtets::testing
