// The reader as a media player on a session bus of the test's own: called
// from outside as a desktop's media keys and sound menu call it, with what is
// said read from the voice's log: with no window system at all, under Xvfb
// and on a headless weston, the window never focused.

#include <gtest/gtest.h>

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/x_server.h"
#include "ui/linked_reader.h"
#include "ui/media_reader.h"

namespace chtets::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kBook = fs::path(CHTETS_TEST_DATA) / "ui" / "kashtanka_ch7.txt";

QString Status(MediaReader& m) { return m.Get(QStringLiteral("PlaybackStatus")).toString(); }

QVariantMap Metadata(MediaReader& m) {
  return qdbus_cast<QVariantMap>(m.Get(QStringLiteral("Metadata")));
}

bool SawStatus(MediaReader& m, const char* status) {
  for (const QVariantMap& c : m.changes().changes) {
    if (c.value(QStringLiteral("PlaybackStatus")).toString() == QLatin1String(status)) return true;
  }
  return false;
}

// Words the voice has begun since log line from.
size_t WordsSince(MediaReader& m, size_t from) {
  const std::vector<LogLine> log = m.Log();
  size_t n = 0;
  for (size_t i = from; i < log.size(); ++i) n += log[i][0] == "word";
  return n;
}

class MediaPlayerTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    if (!SessionBus::Installed()) GTEST_SKIP() << "dbus-daemon is not installed";
    if (GetParam() == "xcb" && !XServer::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    if (GetParam() == "wayland" && !WaylandServer::Installed())
      GTEST_SKIP() << "weston is not installed";
    ASSERT_TRUE(m_.Start(kBook, 500, 200)) << m_.ReaderErrors();
  }

  // PlayPause from stopped, and the voice's first words of the page.
  void StartByPlayPause() {
    const size_t from = m_.Log().size();
    ASSERT_EQ(m_.Call(QStringLiteral("PlayPause")).type(), QDBusMessage::ReplyMessage);
    ASSERT_TRUE(m_.PumpUntil([&] {
      return WordsSince(m_, from) > 0 && !m_.SaidSince(from).empty();
    })) << m_.ReaderErrors();
  }


  MediaReader m_{GetParam()};
};

TEST_P(MediaPlayerTest, CallsFromOutsideReadStopAndMoveAsTheKeysDo) {
  const QVariantMap root = qdbus_cast<QVariantMap>(
      m_.Call(QStringLiteral("GetAll"), {QStringLiteral("org.mpris.MediaPlayer2")},
              QStringLiteral("org.freedesktop.DBus.Properties"))
          .arguments()
          .value(0));
  EXPECT_EQ(root.value(QStringLiteral("Identity")).toString(), QString::fromUtf8("Чтец"));
  EXPECT_EQ(root.value(QStringLiteral("DesktopEntry")).toString(), QStringLiteral("chtets"));
  EXPECT_EQ(m_.Get(QStringLiteral("CanSeek")).toBool(), false);
  EXPECT_EQ(Status(m_), QStringLiteral("Paused"));
  const QVariantMap meta = Metadata(m_);
  EXPECT_EQ(meta.value(QStringLiteral("xesam:title")).toString(), QStringLiteral("book.txt"));
  EXPECT_GT(meta.value(QStringLiteral("mpris:length")).toLongLong(), 60'000'000);
  EXPECT_TRUE(meta.value(QStringLiteral("mpris:trackid"))
                  .value<QDBusObjectPath>()
                  .path()
                  .startsWith(QStringLiteral("/org/chtets/")));

  // PlayPause reads the page from its start, as Enter does.
  StartByPlayPause();
  EXPECT_NE(m_.SaidSince().find("седьмая"), std::string::npos) << m_.SaidSince();
  EXPECT_EQ(Status(m_), QStringLiteral("Playing"));
  EXPECT_TRUE(m_.PumpUntil([&] { return SawStatus(m_, "Playing"); }));
  EXPECT_TRUE(m_.Get(QStringLiteral("CanGoNext")).toBool());

  // Next and Previous go a sentence on and back, reading on from there.
  size_t texts = TextsOverLink(m_.Log());
  m_.Call(QStringLiteral("Next"));
  ASSERT_TRUE(m_.PumpUntil([&] { return TextsOverLink(m_.Log()) > texts; }));
  EXPECT_EQ(Status(m_), QStringLiteral("Playing"));
  const std::string next = m_.FirstSaidOfText(texts);
  texts = TextsOverLink(m_.Log());
  m_.Call(QStringLiteral("Previous"));
  ASSERT_TRUE(m_.PumpUntil([&] { return TextsOverLink(m_.Log()) > texts; }));
  EXPECT_EQ(Status(m_), QStringLiteral("Playing"));
  EXPECT_FALSE(next.empty());

  // Stop, while reading, ends the speech at once and leaves the place at the
  // word heard.
  m_.Call(QStringLiteral("Stop"));
  EXPECT_TRUE(m_.PumpUntil([&] { return CountOf(m_.Log(), "cutoff") > 0; }));
  EXPECT_EQ(Status(m_), QStringLiteral("Paused"));
  // Stopped, Next and Stop do nothing and say nothing.
  const size_t from = m_.Log().size();
  m_.Call(QStringLiteral("Next"));
  m_.Call(QStringLiteral("Stop"));
  m_.Call(QStringLiteral("Pause"));
  EXPECT_EQ(Status(m_), QStringLiteral("Paused"));
  const std::vector<LogLine> log = m_.Log();
  EXPECT_EQ(CountOf(std::vector<LogLine>(log.begin() + from, log.end()), "text"), 0u);
}

INSTANTIATE_TEST_SUITE_P(Platforms, MediaPlayerTest,
                         ::testing::Values("offscreen", "xcb", "wayland"));

}  // namespace
}  // namespace chtets::testing
