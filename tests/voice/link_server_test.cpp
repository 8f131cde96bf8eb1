// The voice's side of the link, served by the test itself as the voice's loop
// would, with readers on real sockets and a fake engine whose words and ends
// the test reports.

#include "voice/link_server.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>

#include "fake_engine.h"
#include "support/temp_dir.h"
#include "voice/switchboard.h"
#include "voice/voice_settings.h"

namespace chtets::voice {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Strings = std::vector<std::string>;
namespace fs = std::filesystem;

// A line with its fields written with spaces, for reading: "word 1 2 3".
std::string Tabs(std::string fields) {
  for (char& c : fields) c = c == ' ' ? '\t' : c;
  return fields;
}

std::string SpeakLine(int64_t id, const std::string& text) {
  link::Message m;
  m.kind = link::Kind::kSpeak;
  m.id = id;
  m.text = text;
  return link::Encode(m);
}

class LinkServerTest : public ::testing::Test {
 protected:
  // One reader: a non-blocking socket; what it reads is fetched while the
  // test serves the voice's side.
  class Reader {
   public:
    explicit Reader(LinkServerTest& test) : test_(test) {}
    ~Reader() {
      if (fd_ >= 0) close(fd_);
    }

    bool Connect() {
      fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
      sockaddr_un address = {};
      address.sun_family = AF_UNIX;
      std::strcpy(address.sun_path, test_.socket_path().c_str());
      return connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    }

    // Writes bytes whole, serving the voice while the socket is full; false
    // when the voice closed the link first.
    bool Write(const std::string& bytes) {
      for (size_t sent = 0; sent < bytes.size();) {
        const ssize_t n = send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
          sent += static_cast<size_t>(n);
        } else if (errno == EAGAIN) {
          test_.Serve();
        } else {
          return false;
        }
      }
      test_.Serve();
      return true;
    }

    bool Hello() { return Write("hello\t1\n") && Next() == Tabs("hello 1 chtets-voice"); }

    // The next line the voice sends; empty once the link is closed or when
    // nothing comes in time.
    std::string Next() {
      for (auto deadline = Clock::now() + 10s; Clock::now() < deadline;) {
        const size_t lf = in_.find('\n');
        if (lf != std::string::npos) {
          std::string line = in_.substr(0, lf);
          in_.erase(0, lf + 1);
          return line;
        }
        if (closed_) return {};
        test_.Serve();
        char buffer[4096];
        const ssize_t n = recv(fd_, buffer, sizeof(buffer), 0);
        if (n > 0) in_.append(buffer, static_cast<size_t>(n));
        if (n == 0 || (n < 0 && errno != EAGAIN)) closed_ = true;
      }
      return {};
    }

    // Every line the voice sent until now, served to the end.
    Strings Pending() {
      test_.Serve();
      Strings lines;
      char buffer[4096];
      for (ssize_t n; (n = recv(fd_, buffer, sizeof(buffer), 0)) > 0;) in_.append(buffer, n);
      for (size_t lf; (lf = in_.find('\n')) != std::string::npos; in_.erase(0, lf + 1)) {
        lines.push_back(in_.substr(0, lf));
      }
      return lines;
    }

    // True once the voice has closed the link, whatever it sent before.
    bool Dropped() {
      while (!Next().empty()) {
      }
      return closed_;
    }

   private:
    LinkServerTest& test_;
    int fd_ = -1;
    std::string in_;
    bool closed_ = false;
  };

  void SetUp() override {
    ASSERT_FALSE(temp_.path().empty());
    StartServer(LinkServer::Limits{});
  }

  void StartServer(const LinkServer::Limits& limits) {
    server_.reset();
    board_ = std::make_unique<Switchboard>(engine_, nullptr, settings_path());
    server_ = std::make_unique<LinkServer>(*board_, nullptr, limits);
    std::string error;
    ASSERT_TRUE(server_->Listen(socket_path(), &error)) << error;
    board_->set_server(server_.get());
  }

  std::string socket_path() const { return (dir_ / "voice.sock").string(); }
  std::string settings_path() const { return (dir_ / "config" / "voice.conf").string(); }

  // Serves the readers, as the voice's loop does, until nothing they sent
  // is left to serve.
  void Serve() {
    for (int ready = 1; ready > 0;) {
      std::vector<pollfd> fds;
      server_->AddPollFds(&fds);
      ready = poll(fds.data(), fds.size(), 1);
      server_->OnPoll(fds.data(), fds.size());
    }
  }

  Narrator& narrator() { return board_->narrator(); }

  testing::TempDir temp_{"link"};
  const fs::path& dir_ = temp_.path();
  FakeEngine engine_;
  std::unique_ptr<Switchboard> board_;
  std::unique_ptr<LinkServer> server_;
  Narrator::TimePoint t0_ = Narrator::TimePoint{} + std::chrono::hours(1);
};

TEST_F(LinkServerTest, ATextIsStartedToldWordByWordAndEnded) {
  Reader reader(*this);
  ASSERT_TRUE(reader.Connect());
  ASSERT_TRUE(reader.Hello());
  //                    0         1
  //                    0123456789012345678
  ASSERT_TRUE(reader.Write(SpeakLine(3, "  раз {wait 1} два")));
  EXPECT_EQ(reader.Next(), Tabs("started 3"));
  EXPECT_EQ(engine_.said, Strings{"раз"});

  narrator().OnWord(1, 0, 3);
  narrator().OnPieceDone(1, t0_);
  narrator().OnTime(t0_ + 100ms);
  narrator().OnWord(2, 0, 3);
  narrator().OnPieceDone(2, t0_ + 500ms);
  EXPECT_EQ(reader.Pending(), (Strings{Tabs("word 3 2 3"), Tabs("word 3 15 3"), Tabs("end 3")}));
}

TEST_F(LinkServerTest, AReaderWhoseFirstLineIsNotAHelloOfThisVersionIsDropped) {
  for (const std::string first :
       {"garbage\n", "speak\t1\tда\n", "hello\t2\n", "hello\n", "stop\n", "HELLO\t1\n", "\n"}) {
    Reader reader(*this);
    ASSERT_TRUE(reader.Connect());
    reader.Write(first);
    EXPECT_TRUE(reader.Dropped()) << first;
    EXPECT_TRUE(engine_.said.empty()) << first;
  }
  EXPECT_EQ(server_->Linked(), 0u);
}

TEST_F(LinkServerTest, LinesThatAreNoMessageOfAReaderAreIgnored) {
  Reader reader(*this);
  ASSERT_TRUE(reader.Connect());
  ASSERT_TRUE(reader.Hello());
  ASSERT_TRUE(reader.Write(
      "nonsense\nspeak\t0\tда\nspeak\t1\tbad\\q\nword\t1\t2\t3\nend\t1\n\xff\xfe\nhello\t1\n\n"));
  EXPECT_TRUE(reader.Pending().empty());
  ASSERT_TRUE(reader.Write(SpeakLine(1, "да")));
  EXPECT_EQ(reader.Next(), Tabs("started 1"));
  EXPECT_EQ(engine_.said, Strings{"да"});
}

TEST_F(LinkServerTest, TheNewestTextWinsAndTheOwnerOfTheOneItCutHearsSo) {
  Reader first(*this), second(*this);
  ASSERT_TRUE(first.Connect() && first.Hello());
  ASSERT_TRUE(second.Connect() && second.Hello());
  ASSERT_TRUE(first.Write(SpeakLine(1, "раз")));
  ASSERT_TRUE(second.Write(SpeakLine(1, "два")));
  EXPECT_EQ(first.Pending(), (Strings{Tabs("started 1"), Tabs("cut 1")}));
  EXPECT_EQ(second.Pending(), Strings{Tabs("started 1")});

  board_->SpeakPressed("три", t0_);  // a press of the hot key
  EXPECT_EQ(second.Pending(), Strings{Tabs("cut 1")});
  narrator().OnPieceDone(3, t0_ + 1s);
  EXPECT_TRUE(first.Pending().empty());
  EXPECT_TRUE(second.Pending().empty());
  EXPECT_EQ(engine_.said, (Strings{"раз", "два", "три"}));
}

TEST_F(LinkServerTest, StopEndsOnlyTheReadersOwnText) {
  Reader owner(*this), other(*this);
  ASSERT_TRUE(owner.Connect() && owner.Hello());
  ASSERT_TRUE(other.Connect() && other.Hello());
  ASSERT_TRUE(owner.Write(SpeakLine(4, "раз")));
  EXPECT_EQ(owner.Next(), Tabs("started 4"));

  ASSERT_TRUE(other.Write("stop\n"));
  EXPECT_TRUE(owner.Pending().empty());
  EXPECT_EQ(narrator().Current().has_value(), true);

  ASSERT_TRUE(owner.Write("stop\n"));
  EXPECT_EQ(owner.Pending(), Strings{Tabs("cut 4")});
  EXPECT_FALSE(narrator().Current());
}

TEST_F(LinkServerTest, RateStepsAreAnsweredKeptAndFollowTheLink) {
  EXPECT_TRUE(engine_.speeds.back().fixed_for_estimate);
  {
    Reader reader(*this);
    ASSERT_TRUE(reader.Connect() && reader.Hello());
    EXPECT_EQ(engine_.speeds.back(), (Speed{false, 100}));
    ASSERT_TRUE(reader.Write("rate\t1\nrate\t+1\nrate\t-1\nrate\t0\n"));
    EXPECT_EQ(reader.Pending(),
              (Strings{Tabs("rate 110"), Tabs("rate 121"), Tabs("rate 110"), Tabs("rate 110")}));
    EXPECT_EQ(engine_.speeds.back(), (Speed{false, 110}));
  }
  Serve();
  EXPECT_TRUE(engine_.speeds.back().fixed_for_estimate) << "no reader is linked any more";
  EXPECT_EQ(LoadSpeedPercent(settings_path()), 110);

  // A new run of the voice starts at the kept speed.
  StartServer(LinkServer::Limits{});
  Reader reader(*this);
  ASSERT_TRUE(reader.Connect() && reader.Hello());
  EXPECT_EQ(engine_.speeds.back(), (Speed{false, 110}));
}

// The readers that break the rules are dropped; the one beside them is
// served all the while.
TEST_F(LinkServerTest, OverlongLinesFloodsAndReadersThatNeverReadAreDropped) {
  LinkServer::Limits limits;
  limits.client.max_unsent_bytes = 4096;
  limits.client.burst_lines = 100000;
  limits.client.lines_per_second = 1e9;
  StartServer(limits);
  Reader good(*this);
  ASSERT_TRUE(good.Connect() && good.Hello());

  Reader overlong(*this);
  ASSERT_TRUE(overlong.Connect() && overlong.Hello());
  overlong.Write(std::string(link::kMaxLineBytes, 'x'));
  EXPECT_TRUE(overlong.Dropped());

  Reader deaf(*this);  // asks and asks, and never reads an answer
  ASSERT_TRUE(deaf.Connect());
  std::string asks = "hello\t1\n";
  for (int i = 0; i < 20000; ++i) asks += "rate\t0\n";
  deaf.Write(asks);
  EXPECT_EQ(server_->Linked(), 1u);

  StartServer(LinkServer::Limits{});  // the real limits of a flood
  Reader flood(*this), calm(*this);
  ASSERT_TRUE(calm.Connect() && calm.Hello());
  ASSERT_TRUE(flood.Connect() && flood.Hello());
  std::string lines;
  for (int i = 0; i < 5000; ++i) lines += "nonsense\n";
  flood.Write(lines);
  EXPECT_TRUE(flood.Dropped());
  ASSERT_TRUE(calm.Write(SpeakLine(1, "да")));
  EXPECT_EQ(calm.Next(), Tabs("started 1"));
}

// The peer check holds even where the socket's file lets anyone connect.
TEST_F(LinkServerTest, AReaderOfAnotherUserIsDropped) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to connect as another user";
  ASSERT_EQ(chmod(dir_.c_str(), 0711), 0);
  ASSERT_EQ(chmod(socket_path().c_str(), 0666), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // 0: the voice closed the link without answering the hello.
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, socket_path().c_str());
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) _exit(3);
    [[maybe_unused]] ssize_t sent = send(fd, "hello\t1\n", 8, MSG_NOSIGNAL);
    char buffer[64];
    _exit(recv(fd, buffer, sizeof(buffer), 0) <= 0 ? 0 : 1);
  }
  int status = -1;
  for (auto deadline = Clock::now() + 10s; Clock::now() < deadline;) {
    Serve();
    if (waitpid(child, &status, WNOHANG) == child) break;
  }
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(server_->Linked(), 0u);
}

}  // namespace
}  // namespace chtets::voice
