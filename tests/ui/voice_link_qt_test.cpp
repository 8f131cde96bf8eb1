// The reader's end of the voice link over a real local socket, against a
// server in the test that plays chtets-voice, or plays it badly.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/qt_voice_link.h"
#include "support/temp_dir.h"
#include "ui/qt_test_app.h"

namespace chtets {
namespace {

// Runs the event loop until ready() holds or ms pass; what ready() says last.
bool Until(const std::function<bool()>& ready, int ms = 10000) {
  QElapsedTimer timer;
  timer.start();
  while (!ready() && timer.elapsed() < ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return ready();
}

// A voice at path: greets each reader with answer once it has said hello,
// and keeps what the reader sends.
class TestVoice {
 public:
  TestVoice(const std::string& path, std::string answer) : answer_(std::move(answer)) {
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    EXPECT_TRUE(server_.listen(QString::fromStdString(path))) << path;
    QObject::connect(&server_, &QLocalServer::newConnection, &server_, [this] {
      while (QLocalSocket* s = server_.nextPendingConnection()) {
        ++connections;
        peer = s;
        auto greeted = std::make_shared<bool>(false);
        QObject::connect(s, &QLocalSocket::readyRead, s, [this, s, greeted] {
          received += s->readAll().toStdString();
          if (!*greeted && received.find('\n') != std::string::npos) {
            *greeted = true;
            s->write(answer_.data(), static_cast<qint64>(answer_.size()));
          }
        });
      }
    });
  }
  void Send(const std::string& line) { peer->write(line.data(), static_cast<qint64>(line.size())); }
  void Close() {
    received.clear();
    peer->abort();
  }

  int connections = 0;
  std::string received;
  QLocalSocket* peer = nullptr;

 private:
  std::string answer_;
  QLocalServer server_;
};

const std::string kGoodHello = "hello\t1\tchtets-voice\n";

class VoiceLinkQtTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::TestApp();
    link_ = std::make_unique<QtVoiceLink>(path_);
    link_->on_state = [this](bool up) { states_.push_back(up); };
    link_->on_report = [this](const link::Message& m) { reports_.push_back(m); };
  }

  testing::TempDir dir_{"voicelink"};
  std::string path_ = (dir_ / "voice.sock").string();
  std::unique_ptr<QtVoiceLink> link_;
  std::vector<bool> states_;
  std::vector<link::Message> reports_;
};

TEST_F(VoiceLinkQtTest, GreetsSendsAndTakesReports) {
  TestVoice voice(path_, kGoodHello);
  link_->Connect();
  ASSERT_TRUE(Until([&] { return link_->Up(); }));
  EXPECT_EQ(voice.received, "hello\t1\n");
  EXPECT_EQ(states_, std::vector<bool>{true});
  ASSERT_TRUE(link_->Send({.kind = link::Kind::kSpeak, .id = 7, .text = "да\tнет", .name = ""}));
  ASSERT_TRUE(Until([&] { return voice.received.find("speak") != std::string::npos; }));
  EXPECT_EQ(voice.received, "hello\t1\nspeak\t7\tда\\tнет\n");
  voice.Send("word\t7\t0\t2\nnonsense\nend\t7\n");
  ASSERT_TRUE(Until([&] { return reports_.size() == 2; }));
  EXPECT_EQ(reports_[0].kind, link::Kind::kWord);
  EXPECT_EQ(reports_[1].kind, link::Kind::kEnd);
}

TEST_F(VoiceLinkQtTest, AVoiceRestartedWhileReadingIsLinkedAgain) {
  TestVoice voice(path_, kGoodHello);
  link_->Connect();
  ASSERT_TRUE(Until([&] { return link_->Up(); }));
  ::testing::internal::CaptureStderr();
  voice.Close();
  ASSERT_TRUE(Until([&] { return !link_->Up(); }));
  link::Message stop;
  stop.kind = link::Kind::kStop;
  EXPECT_FALSE(link_->Send(stop));
  ASSERT_TRUE(Until([&] { return link_->Up(); }));  // tried again by itself
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(states_, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(voice.connections, 2);
  EXPECT_NE(said.find("closed"), std::string::npos) << said;
}

struct BadPeer {
  const char* name;
  std::string answer;
  const char* reason;  // part of what is said on stderr
};

class BadPeerTest : public VoiceLinkQtTest, public ::testing::WithParamInterface<BadPeer> {};

TEST_P(BadPeerTest, APeerThatIsNotTheVoiceLeavesTheLinkDownAndIsToldOnce) {
  TestVoice voice(path_, GetParam().answer);
  ::testing::internal::CaptureStderr();
  link_->Connect();
  ASSERT_TRUE(Until([&] { return voice.connections >= 3; }, 20000));  // tried again, later
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(link_->Up());
  EXPECT_TRUE(states_.empty());
  EXPECT_NE(said.find(GetParam().reason), std::string::npos) << said;
  EXPECT_EQ(said.find("\n"), said.size() - 1) << "said more than once: " << said;
}

INSTANTIATE_TEST_SUITE_P(
    Peers, BadPeerTest,
    ::testing::Values(BadPeer{"Silent", "", "within a second"},
                      BadPeer{"Http", "HTTP/1.1 400 Bad Request\r\n\r\n", "did not greet"},
                      BadPeer{"OtherVersion", "hello\t2\tchtets-voice\n", "did not greet"},
                      BadPeer{"OtherProgram", "hello\t1\tsomething-else\n", "did not greet"},
                      BadPeer{"TooLong", std::string(link::kMaxReportBytes + 10, 'x'), "too long"}),
    [](const ::testing::TestParamInfo<BadPeer>& info) { return std::string(info.param.name); });

// A peer that greets as the voice and then breaks the link at once, each time.
TEST_F(VoiceLinkQtTest, APeerThatKeepsMisbehavingIsTriedLessOftenAndEachCauseToldOnce) {
  TestVoice voice(path_, kGoodHello + std::string(link::kMaxReportBytes + 10, 'x'));
  ::testing::internal::CaptureStderr();
  link_->Connect();
  Until([] { return false; }, 4000);
  const std::string said = ::testing::internal::GetCapturedStderr();
  // Tried after 0.25, 0.5, 1 and 2 s: five links at most, never one every
  // quarter of a second.
  EXPECT_GE(voice.connections, 3);
  EXPECT_LE(voice.connections, 5);
  size_t lines = 0;
  for (const char c : said) lines += c == '\n';
  EXPECT_EQ(lines, 2u) << said;  // the link came up; a line too long
  EXPECT_NE(said.find("too long"), std::string::npos) << said;
}

TEST_F(VoiceLinkQtTest, ASocketLeftBehindIsRefusedUntilAVoiceListensThere) {
  // A socket file whose program is gone.
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path_.c_str());
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ::close(fd);
  ::testing::internal::CaptureStderr();
  link_->Connect();
  for (int i = 0; i < 10; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_FALSE(link_->Up());
  ::unlink(path_.c_str());
  TestVoice voice(path_, kGoodHello);
  EXPECT_TRUE(Until([&] { return link_->Up(); }));
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("no link"), std::string::npos) << said;
}

TEST_F(VoiceLinkQtTest, ASocketInAFolderOthersMayWriteToIsNotTrusted) {
  TestVoice voice(path_, kGoodHello);
  ASSERT_EQ(::chmod(dir_.path().c_str(), 0777), 0);
  ::testing::internal::CaptureStderr();
  link_->Connect();
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(link_->Up());
  EXPECT_EQ(voice.connections, 0);
  EXPECT_NE(said.find("not the user's alone"), std::string::npos) << said;
}

// The uid the tests act as when they play another user.
constexpr uid_t kOtherUser = 65534;

// A socket file of another user, or a voice of another user listening on a
// socket file of this one's: neither is the user's own voice, however well
// it greets. Needs root, to act as another user.
TEST_F(VoiceLinkQtTest, ASocketOrAVoiceOfAnotherUserIsNotTrusted) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to play another user";
  {
    TestVoice voice(path_, kGoodHello);
    ASSERT_EQ(::chown(path_.c_str(), kOtherUser, kOtherUser), 0);
    ::testing::internal::CaptureStderr();
    link_->Connect();
    Until([] { return false; }, 500);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(link_->Up());
    EXPECT_EQ(voice.connections, 0);
    EXPECT_NE(said.find("is not the user's socket"), std::string::npos) << said;
  }
  link_.reset();
  ::unlink(path_.c_str());

  // The file is this user's (bound here); the voice listening on it is not.
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path_.c_str());
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  const pid_t other = ::fork();
  ASSERT_GE(other, 0);
  if (other == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::setgid(kOtherUser) != 0 || ::setuid(kOtherUser) != 0 || ::listen(fd, 4) != 0) _exit(1);
    for (;;) {
      const int peer = ::accept(fd, nullptr, nullptr);
      char c = 0;
      while (peer >= 0 && ::read(peer, &c, 1) == 1 && c != '\n') {
      }
      if (peer >= 0 && ::write(peer, kGoodHello.data(), kGoodHello.size()) < 0) _exit(1);
    }
  }
  ::close(fd);
  QtVoiceLink link(path_);
  ::testing::internal::CaptureStderr();
  link.Connect();
  Until([] { return false; }, 500);
  const std::string said = ::testing::internal::GetCapturedStderr();
  ::kill(other, SIGKILL);
  ::waitpid(other, nullptr, 0);
  EXPECT_FALSE(link.Up());
  EXPECT_NE(said.find("the process at " + path_ + " is not the user's"), std::string::npos) << said;
}

}  // namespace
}  // namespace chtets
