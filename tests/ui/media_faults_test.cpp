// The reader's media player under calls and buses that go wrong: each is
// refused or outlived with one line on stderr, and the reading and the place
// go on unharmed. No X server.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ui/media_reader.h"

namespace chtets::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kBook = fs::path(CHTETS_TEST_DATA) / "ui" / "kashtanka_ch7.txt";

// Counts matches by restarting the search one character after the last hit, so overlapping ones
// count too: "aa" in "aaa" gives 2. The tests compare the count with 1, so a message that is
// missing and one that is repeated both fail.
size_t Occurrences(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Counts the log's link lines whose fourth field is "speak", one for each text sent to the voice.
// The size is checked before l[3] is read, as link lines can be shorter; l[0] is read unchecked,
// so a line must have at least one field.
size_t Speaks(const std::vector<LogLine>& log) {
  size_t n = 0;
  for (const LogLine& l : log) n += l[0] == "link" && l.size() > 3 && l[3] == "speak";
  return n;
}

class MediaFaultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp and gtest then leaves the test body out, so no test here
    // reaches Start without the daemon.
    if (!SessionBus::Installed()) GTEST_SKIP() << "dbus-daemon is not installed";
  }
  QString Status() { return m_.Get(QStringLiteral("PlaybackStatus")).toString(); }
  MediaReader m_;
};

TEST_F(MediaFaultsTest, CallsWithWrongArgumentsAreRefusedAndDoNothing) {
  ASSERT_TRUE(m_.Start(kBook, 500, 200)) << m_.ReaderErrors();
  const QString props = QStringLiteral("org.freedesktop.DBus.Properties");
  struct Case {
    QString member;
    QList<QVariant> args;
    QString interface;
    QString error;
  } cases[] = {
      {"PlayPause", {42}, kMprisPlayer, "org.freedesktop.DBus.Error.InvalidArgs"},
      {"Next", {QStringLiteral("x")}, kMprisPlayer, "org.freedesktop.DBus.Error.InvalidArgs"},
      {"Seek", {QStringLiteral("far")}, kMprisPlayer, "org.freedesktop.DBus.Error.InvalidArgs"},
      {"Get", {kMprisPlayer}, props, "org.freedesktop.DBus.Error.InvalidArgs"},
      {"Get",
       {kMprisPlayer, QStringLiteral("NoSuch")},
       props,
       "org.freedesktop.DBus.Error.InvalidArgs"},
      {"Get",
       {QStringLiteral("no.such.Interface"), QStringLiteral("Identity")},
       props,
       "org.freedesktop.DBus.Error.InvalidArgs"},
      {"Set",
       {kMprisPlayer, QStringLiteral("PlaybackStatus"),
        QVariant::fromValue(QDBusVariant(QStringLiteral("Playing")))},
       props,
       "org.freedesktop.DBus.Error.PropertyReadOnly"},
      {"Fly", {}, kMprisPlayer, "org.freedesktop.DBus.Error.UnknownMethod"},
  };
  // Each call waits for its reply before the next is sent, so an error name belongs to the case
  // that caused it, and the state checked after the loop is the state after all of them.
  for (const Case& c : cases) {
    const QDBusMessage reply = m_.Call(c.member, c.args, c.interface);
    EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage) << c.member.toStdString();
    EXPECT_EQ(reply.errorName(), c.error) << c.member.toStdString();
  }
  EXPECT_EQ(Status(), QStringLiteral("Paused"));
  EXPECT_EQ(Speaks(m_.Log()), 0u);
  // Several of the cases carry wrong arguments, yet the phrase may stand in the reader's errors
  // once only: a client that repeats its mistake must not fill stderr.
  EXPECT_EQ(Occurrences(m_.ReaderErrors(), "wrong arguments"), 1u) << m_.ReaderErrors();
  // The player still answers as before.
  EXPECT_EQ(m_.Call(QStringLiteral("PlayPause")).type(), QDBusMessage::ReplyMessage);
  // The reply to PlayPause can come before the voice has logged the text, so the count is waited
  // for and not read at once.
  EXPECT_TRUE(m_.PumpUntil([&] { return Speaks(m_.Log()) == 1; }));
}

TEST_F(MediaFaultsTest, AFloodOfPlayPauseActsOnceEachInOrder) {
  ASSERT_TRUE(m_.Start(kBook, 500, 200)) << m_.ReaderErrors();
  // The number must be odd for the checks below. The reader starts paused, so calls 1, 3, 5 and so
  // on to 41 start the reading and the even ones stop it: (41 + 1) / 2 = 21 starts, with the last
  // one leaving it playing.
  constexpr int kCalls = 41;
  std::vector<QDBusPendingCall> calls;
  for (int i = 0; i < kCalls; ++i) {
    // asyncCall does not wait for the reply, so the calls pile up at the reader; the blocking Call
    // would send each one only after the last was answered. The pending calls are kept so that
    // every reply can be checked.
    calls.push_back(m_.client().asyncCall(QDBusMessage::createMethodCall(
        kMprisName, kMprisPath, kMprisPlayer, QStringLiteral("PlayPause"))));
  }
  ASSERT_TRUE(m_.PumpUntil([&] {
    for (const QDBusPendingCall& c : calls) {
      if (!c.isFinished()) return false;
    }
    return true;
  }));
  for (const QDBusPendingCall& c : calls) EXPECT_FALSE(c.isError());
  // Odd: reading; every second call started it, each from the place the
  // one before stopped at.
  EXPECT_EQ(Status(), QStringLiteral("Playing"));
  EXPECT_TRUE(m_.PumpUntil([&] { return Speaks(m_.Log()) == (kCalls + 1) / 2; }));
  // Repeats the waited-for condition as an equality so that a failure prints the number of texts
  // that were really sent.
  EXPECT_EQ(Speaks(m_.Log()), static_cast<size_t>((kCalls + 1) / 2));
  EXPECT_EQ(m_.Call(QStringLiteral("Pause")).type(), QDBusMessage::ReplyMessage);
  EXPECT_EQ(Status(), QStringLiteral("Paused"));
}

// A bus that lets other users in: their calls are refused, the reader's
// user's are served.
TEST_F(MediaFaultsTest, CallsFromAnotherUsersProcessAreRefused) {
  if (::access("/usr/bin/gdbus", X_OK) != 0) GTEST_SKIP() << "gdbus is not installed";
  if (::getuid() != 0) GTEST_SKIP() << "only root can call as another user";
  // With other_users the bus itself lets the stranger connect, so the refusal has to come from the
  // reader.
  ASSERT_TRUE(m_.Start(kBook, 500, 200, /*bus=*/true, /*other_users=*/true)) << m_.ReaderErrors();
  Child stranger;
  const fs::path out = m_.runtime() / "stranger.out";
  ASSERT_TRUE(stranger.Spawn(
      {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "/usr/bin/gdbus", "call",
       "--address", m_.bus().address(), "--dest", kMprisName.toStdString(), "--object-path",
       kMprisPath.toStdString(), "--method", "org.mpris.MediaPlayer2.Player.PlayPause"},
      EnvironmentWith({}), out.string()));
  // The reader is a process of its own and answers the stranger while this one waits, so no events
  // need pumping here. An empty status means that gdbus did not end in time.
  const std::optional<int> status = stranger.WaitForExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_NE(*status, 0);
  EXPECT_NE(ReadFile(out).find("AccessDenied"), std::string::npos) << ReadFile(out);
  EXPECT_EQ(Status(), QStringLiteral("Paused"));
  EXPECT_EQ(Speaks(m_.Log()), 0u);
  EXPECT_EQ(Occurrences(m_.ReaderErrors(), "another user"), 1u) << m_.ReaderErrors();
  // The refusal holds for the caller and not for the player: after it, the same method from the
  // reader's own user still starts the reading.
  EXPECT_EQ(m_.Call(QStringLiteral("PlayPause")).type(), QDBusMessage::ReplyMessage);
  EXPECT_TRUE(m_.PumpUntil([&] { return Speaks(m_.Log()) == 1; }));
}

TEST_F(MediaFaultsTest, ASecondReaderTakesAnInstanceName) {
  ASSERT_TRUE(m_.Start(kBook, 500, 200)) << m_.ReaderErrors();
  Child second;
  const fs::path err = m_.runtime() / "second.err";
  ASSERT_TRUE(m_.StartSecondReader(&second, err));
  // The name ends in the second reader's process id, so it can be built only after the spawn;
  // process 4321 would own org.mpris.MediaPlayer2.chtets.instance4321.
  const QString instance = kMprisName + QStringLiteral(".instance") + QString::number(second.pid());
  EXPECT_TRUE(m_.PumpUntil([&] { return !m_.OwnerOf(instance).isEmpty(); })) << ReadFile(err);
  // OwnerOf gives the unique name of the owning connection, so two different answers mean that two
  // connections hold the two names.
  EXPECT_NE(m_.OwnerOf(instance), m_.OwnerOf(kMprisName));
  // Each answers for itself.
  const QDBusMessage reply = m_.Call(QStringLiteral("PlayPause"), {}, kMprisPlayer, instance);
  EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage);
  // Status asks the plain name, which the first reader holds; the PlayPause sent to the instance
  // name must not have reached it.
  EXPECT_EQ(Status(), QStringLiteral("Paused"));
}

TEST_F(MediaFaultsTest, TheBusGoingWhileReadingLeavesTheReadingOn) {
  ASSERT_TRUE(m_.Start(kBook, 500, 200)) << m_.ReaderErrors();
  ASSERT_EQ(m_.Call(QStringLiteral("PlayPause")).type(), QDBusMessage::ReplyMessage);
  ASSERT_TRUE(m_.PumpUntil([&] { return Speaks(m_.Log()) == 1; }));
  // The bus stops only after the first text was sent, so it goes in mid-reading. From here on Call
  // and Get have no bus to go over, and the checks use the voice's log, the reader's errors and
  // its process alone.
  m_.bus().Stop();
  // The pages go on turning with the voice.
  EXPECT_TRUE(m_.PumpUntil([&] { return Speaks(m_.Log()) >= 2; })) << m_.ReaderErrors();
  // No exit status within 200 ms means that the reader is still running.
  EXPECT_FALSE(m_.reader().WaitForExit(std::chrono::milliseconds(200)).has_value());
  EXPECT_TRUE(
      m_.PumpUntil([&] { return m_.ReaderErrors().find("bus has gone") != std::string::npos; }));
  EXPECT_EQ(Occurrences(m_.ReaderErrors(), "bus has gone"), 1u) << m_.ReaderErrors();
}

TEST_F(MediaFaultsTest, WithoutABusTheReaderRunsAndSaysWhyOnce) {
  ASSERT_TRUE(m_.Start(kBook, 500, 200, /*bus=*/false)) << m_.ReaderErrors();
  EXPECT_TRUE(
      m_.PumpUntil([&] { return m_.ReaderErrors().find("no session bus") != std::string::npos; }));
  // Half a second more shows that the reader stays up, and gives a second complaint time to appear
  // before the lines are counted.
  EXPECT_FALSE(m_.reader().WaitForExit(std::chrono::milliseconds(500)).has_value());
  EXPECT_EQ(Occurrences(m_.ReaderErrors(), "no session bus"), 1u) << m_.ReaderErrors();
}

}  // namespace
}  // namespace chtets::testing
