#pragma once

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <string>

#include "base/files.h"

namespace chtets::testing {

// The one QApplication of a test program, made on first use and kept to the
// end, as Qt wants it alive while any widget lives.
inline QApplication& TestApp() {
  static int argc = 1;
  static char name[] = "chtets-test";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

// A program folder of its own for one test, removed afterwards.
class TempAppDir {
 public:
  bool valid() const { return dir_.isValid(); }
  // As the reader holds it: CP1251, ending in '/'.
  std::string app_dir() const { return ReaderPath(dir_.path().toStdString()) + "/"; }
  std::string native(const char* name) const { return dir_.filePath(name).toStdString(); }

 private:
  QTemporaryDir dir_;
};

}  // namespace chtets::testing
