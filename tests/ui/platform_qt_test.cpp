#include <gtest/gtest.h>
#include <unistd.h>

#include <QClipboard>
#include <QCryptographicHash>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>
#include <QTime>
#include <algorithm>
#include <cmath>
#include <ctime>
#include <memory>
#include <string>

#include "platform/program_folder.h"
#include "platform/qt_clipboard.h"
#include "platform/single_instance.h"
#include "platform/system_clock.h"
#include "platform/virtual_keys.h"
#include "platform/x11_key_presser.h"
#include "ui/qt_test_app.h"

namespace chtets {
namespace {

struct KeyCase {
  int qt_key;
  Qt::KeyboardModifiers modifiers;
  quint32 scan_code;
  int code;
  int shift;
};

TEST(VirtualKeysTest, QtKeysBecomeWindowsCodesAndModifierSets) {
  const KeyCase cases[] = {
      {Qt::Key_Plus, Qt::KeypadModifier | Qt::ControlModifier, 86, 107, 2},
      {Qt::Key_Minus, Qt::KeypadModifier | Qt::ControlModifier, 82, 109, 2},
      {Qt::Key_Minus, Qt::ControlModifier, 20, 0, 2},  // the main keyboard's minus is not 109
      {Qt::Key_0, Qt::NoModifier, 19, 48, 0},
      {Qt::Key_9, Qt::ControlModifier, 18, 57, 2},
      {Qt::Key_1, Qt::KeypadModifier, 87, 97, 0},      // keypad digits are not history keys
      {Qt::Key_Exclam, Qt::ShiftModifier, 10, 49, 1},  // Shift+1 is still key 1
      {0x0422, Qt::NoModifier, 57, 78, 0},             // Cyrillic "Т" sits on N
      {Qt::Key_N, Qt::AltModifier | Qt::ShiftModifier, 57, 78, 5},
      {Qt::Key_V, Qt::ControlModifier, 55, 86, 2},
      {Qt::Key_Return, Qt::NoModifier, 36, 13, 0},
      {Qt::Key_Enter, Qt::KeypadModifier, 104, 13, 0},
      {Qt::Key_Escape, Qt::NoModifier, 9, 27, 0},
      {Qt::Key_Space, Qt::NoModifier, 65, 32, 0},
      {Qt::Key_PageUp, Qt::NoModifier, 112, 33, 0},
      {Qt::Key_PageDown, Qt::ControlModifier, 117, 34, 2},
      {Qt::Key_End, Qt::ControlModifier, 115, 35, 2},
      {Qt::Key_Home, Qt::ControlModifier, 110, 36, 2},
      {Qt::Key_Left, Qt::AltModifier, 113, 37, 4},
      {Qt::Key_Up, Qt::ControlModifier, 111, 38, 2},
      {Qt::Key_Right, Qt::AltModifier, 114, 39, 4},
      {Qt::Key_Down, Qt::AltModifier, 116, 40, 4},
      {Qt::Key_Insert, Qt::ShiftModifier, 118, 45, 1},
      {Qt::Key_Delete, Qt::NoModifier, 119, 46, 0},
      {Qt::Key_T, Qt::NoModifier, 0, 84, 0},  // no scan code (offscreen): the key decides
  };
  for (const KeyCase& c : cases) {
    const VirtualKey key = ToVirtualKey(c.qt_key, c.modifiers, c.scan_code);
    EXPECT_EQ(key.code, c.code) << std::hex << c.qt_key;
    EXPECT_EQ(key.modifiers, c.shift) << std::hex << c.qt_key;
  }
}

class PlatformQtTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(runtime_.isValid());
    // The lock files go to a runtime folder of this test's own.
    qputenv("XDG_RUNTIME_DIR", runtime_.path().toLocal8Bit());
    testing::TestApp();
  }
  QTemporaryDir runtime_;
};

TEST_F(PlatformQtTest, OneCopyPerProgramFolder) {
  auto first = std::make_unique<SingleInstance>("/opt/chtets/");
  ASSERT_TRUE(first->Acquire());
  EXPECT_FALSE(SingleInstance("/opt/chtets/").Acquire());
  EXPECT_TRUE(SingleInstance("/home/reader/chtets/").Acquire());
  first.reset();
  EXPECT_TRUE(SingleInstance("/opt/chtets/").Acquire()) << "the lock goes with its copy";
}

// A runtime folder that is not the user's own (here another user's) and a
// lock that another user left where the reader once looked next (/tmp, under
// a name anyone can compute): neither stops the reader.
TEST_F(PlatformQtTest, ALockAnotherUserCouldHoldNeverStopsTheReader) {
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(runtime_.path().toLocal8Bit().constData(), 65534, 65534), 0);
  } else {
    ASSERT_TRUE(QFile::setPermissions(runtime_.path(), QFileDevice::Permissions(0x7777)));
  }
  const std::string app_dir = "/opt/chtets-lock-" + std::to_string(::getpid()) + "/";
  const QByteArray key =
      QCryptographicHash::hash(QByteArray::fromStdString(app_dir), QCryptographicHash::Sha256)
          .toHex()
          .left(16);
  QLockFile planted("/tmp/chtets-" + QString::number(::geteuid()) + "-" +
                    QString::fromLatin1(key) + ".lock");
  ASSERT_TRUE(planted.tryLock(0));
  EXPECT_TRUE(SingleInstance(app_dir).Acquire());
  planted.unlock();
}

TEST_F(PlatformQtTest, ClipboardCarriesCp1251Text) {
  QtClipboard clipboard;
  const std::string text = "\xCF\xF0\xE8\xE2\xE5\xF2 \xB8\xA8 \x85\r\n";  // "Привет ёЁ …"
  ASSERT_TRUE(clipboard.SetText(text));
  EXPECT_EQ(clipboard.Text(), text);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("Привет ёЁ …\r\n"));
  // What CP1251 lacks arrives in its nearest form, never as a spoken "?".
  QGuiApplication::clipboard()->setText(QString::fromUtf8("café\u00A0‑ ❤"));
  EXPECT_EQ(clipboard.Text(), "cafe -  ");
}

TEST_F(PlatformQtTest, WithoutAnX11DisplayTheKeyPresserSaysSoOnce) {
  X11KeyPresser keys;  // offscreen: there is no X11 display
  ::testing::internal::CaptureStderr();
  keys.PressScrollLock();
  keys.PressScrollLock();
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_NE(said.find("speech program"), std::string::npos) << said;
}

TEST_F(PlatformQtTest, ProgramFolderEndsInASlash) {
  const std::string folder = ProgramFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  EXPECT_EQ(folder.front(), '/');
}

// The clock keeps the zone's offset between minutes: it must still read what
// Qt's local time reads, in zones a whole hour, half an hour and three
// quarters from UTC, east and west.
TEST(SystemClockTest, ReadsTheLocalTimeOfTheZone) {
  const std::string before = qEnvironmentVariable("TZ").toStdString();
  const bool had_zone = qEnvironmentVariableIsSet("TZ");
  for (const char* zone : {"UTC0", "MSK-3", "NST3:30", "NPT-5:45", "HST10"}) {
    qputenv("TZ", zone);  // read by the clock itself, as a changed zone would be
    SystemClock clock;
    for (int reading = 0; reading < 3; ++reading) {
      const double ours = clock.SecondsSinceMidnight();
      const double qt = QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
      double apart = std::fabs(ours - qt);
      apart = std::min(apart, 86400 - apart);  // midnight between the two readings
      EXPECT_LT(apart, 0.1) << zone;
    }
  }
  if (had_zone) {
    qputenv("TZ", before.c_str());
  } else {
    qunsetenv("TZ");
  }
  tzset();
}

}  // namespace
}  // namespace chtets
