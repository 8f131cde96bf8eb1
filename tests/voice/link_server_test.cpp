// The link served to readers on real sockets: the handshake, texts and their
// reports, readers beside each other, the speed, and readers that break the
// rules.

#include <sys/stat.h>
#include <sys/wait.h>

#include "link_server_fixture.h"

namespace chtets::voice {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Strings = std::vector<std::string>;

TEST_F(LinkServerTest, ATextIsStartedToldWordByWordAndEnded) {
  Reader reader(*this);
  ASSERT_TRUE(reader.Connect());
  ASSERT_TRUE(reader.Hello());
  //                                     0         1
  //                                     0123456789012345678
  ASSERT_TRUE(reader.Write(SpeakLine(3, "  раз {wait 1} два")));
  EXPECT_EQ(reader.Next(), Tabs("started 3"));
  EXPECT_EQ(engine_.said, Strings{"раз"});

  // The test plays the engine's part here: раз is piece 1 and два is piece 2. Places go in counted
  // inside the piece and come out counted in the whole text, so 0 becomes 2 for раз and 15 for
  // два.
  narrator().OnWord(1, 0, 3);
  narrator().OnPieceDone(1, t0_);
  // {wait 1} lasts a tenth of a second from the end of piece 1, so два is begun exactly at 100ms;
  // the reports on piece 2 only make sense after this call.
  narrator().OnTime(t0_ + 100ms);
  narrator().OnWord(2, 0, 3);
  narrator().OnPieceDone(2, t0_ + 500ms);
  EXPECT_EQ(reader.Pending(), (Strings{Tabs("word 3 2 3"), Tabs("word 3 15 3"), Tabs("end 3")}));
}

TEST_F(LinkServerTest, AReaderWhoseFirstLineIsNotAHelloOfThisVersionIsDropped) {
  // Each line needs a link of its own, since a bad first line ends the link. The list holds near
  // misses too: version 2, no version, capital letters, and a speak or stop sent before any hello.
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
  // After a good hello a bad line costs only itself. These are an unknown word, a text numbered 0,
  // an unknown escape, two messages that only the voice sends, bytes that are not UTF-8, a second
  // hello and an empty line.
  ASSERT_TRUE(reader.Write(
      "nonsense\nspeak\t0\tда\nspeak\t1\tbad\\q\nword\t1\t2\t3\nend\t1\n\xff\xfe\nhello\t1\n\n"));
  EXPECT_TRUE(reader.Pending().empty());
  // Number 1 was also on the line with the bad escape, so this shows that the ignored line neither
  // used the number up nor harmed the link.
  ASSERT_TRUE(reader.Write(SpeakLine(1, "да")));
  EXPECT_EQ(reader.Next(), Tabs("started 1"));
  EXPECT_EQ(engine_.said, Strings{"да"});
}

TEST_F(LinkServerTest, TheNewestTextWinsAndTheOwnerOfTheOneItCutHearsSo) {
  Reader first(*this), second(*this);
  ASSERT_TRUE(first.Connect() && first.Hello());
  ASSERT_TRUE(second.Connect() && second.Hello());
  ASSERT_TRUE(first.Write(SpeakLine(1, "раз")));
  // Both readers number their text 1. Numbers belong to a link, so each report must reach the
  // reader whose text it is and not the other one.
  ASSERT_TRUE(second.Write(SpeakLine(1, "два")));
  EXPECT_EQ(first.Pending(), (Strings{Tabs("started 1"), Tabs("cut 1")}));
  EXPECT_EQ(second.Pending(), Strings{Tabs("started 1")});

  board_->SpeakPressed("три", t0_);  // a press of the hot key
  EXPECT_EQ(second.Pending(), Strings{Tabs("cut 1")});
  // The pressed text is the third one said, hence piece 3. No reader asked for it, so its end is
  // told to nobody.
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

  // A stop from a reader that owns no text must leave the speech of another going; the owner hears
  // nothing and the narrator still has a current text.
  ASSERT_TRUE(other.Write("stop\n"));
  EXPECT_TRUE(owner.Pending().empty());
  EXPECT_EQ(narrator().Current().has_value(), true);

  ASSERT_TRUE(owner.Write("stop\n"));
  EXPECT_EQ(owner.Pending(), Strings{Tabs("cut 4")});
  EXPECT_FALSE(narrator().Current());
}

TEST_F(LinkServerTest, RateStepsAreAnsweredKeptAndFollowTheLink) {
  // With no reader linked the engine runs at the fixed speed; the hello below switches it to the
  // listener's own.
  EXPECT_TRUE(engine_.speeds.back().fixed_for_estimate);
  {
    Reader reader(*this);
    ASSERT_TRUE(reader.Connect() && reader.Hello());
    EXPECT_EQ(engine_.speeds.back(), (Speed{false, 100}));
    // A step multiplies or divides by 1.1, and 0 only asks: 100 becomes 110, then 121, then 110
    // again, and stays there. Steps of ten points would have given 120 in the second answer.
    ASSERT_TRUE(reader.Write("rate\t1\nrate\t+1\nrate\t-1\nrate\t0\n"));
    EXPECT_EQ(reader.Pending(),
              (Strings{Tabs("rate 110"), Tabs("rate 121"), Tabs("rate 110"), Tabs("rate 110")}));
    EXPECT_EQ(engine_.speeds.back(), (Speed{false, 110}));
  }
  // The reader went out of scope above, but the server learns of the closed link only when it is
  // served.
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
  // The line limits are lifted so that the reader that never reads is dropped for its unsent
  // answers and not for sending too fast.
  limits.client.burst_lines = 100000;
  limits.client.lines_per_second = 1e9;
  StartServer(limits);
  Reader good(*this);
  ASSERT_TRUE(good.Connect() && good.Hello());

  Reader overlong(*this);
  ASSERT_TRUE(overlong.Connect() && overlong.Hello());
  // No line end is sent: a line that reaches this length unfinished is already too long, so the
  // server need not wait for its end.
  overlong.Write(std::string(link::kMaxLineBytes, 'x'));
  EXPECT_TRUE(overlong.Dropped());

  Reader deaf(*this);  // asks and asks, and never reads an answer
  ASSERT_TRUE(deaf.Connect());
  std::string asks = "hello\t1\n";
  // Every ask draws an answer. Once the socket's buffer is full the answers wait in the server,
  // and 20000 of them go far past the 4096 bytes allowed.
  for (int i = 0; i < 20000; ++i) asks += "rate\t0\n";
  deaf.Write(asks);
  // The one link left is the good reader's.
  EXPECT_EQ(server_->Linked(), 1u);

  StartServer(LinkServer::Limits{});  // the real limits of a flood
  Reader flood(*this), calm(*this);
  ASSERT_TRUE(calm.Connect() && calm.Hello());
  ASSERT_TRUE(flood.Connect() && flood.Hello());
  std::string lines;
  // Such a line is harmless alone, as it is simply ignored; here it is the number of lines that
  // ends the link.
  for (int i = 0; i < 5000; ++i) lines += "nonsense\n";
  flood.Write(lines);
  EXPECT_TRUE(flood.Dropped());
  ASSERT_TRUE(calm.Write(SpeakLine(1, "да")));
  EXPECT_EQ(calm.Next(), Tabs("started 1"));
}

TEST_F(LinkServerTest, TheLinesOfAReaderThatClosesAtOnceAreServed) {
  Reader reader(*this);
  ASSERT_TRUE(reader.Connect() && reader.Hello());
  // The line may be read only after the reader has gone, so the server has to take in what was
  // sent before it lets the link go.
  reader.WriteAndClose(SpeakLine(1, "прощай"));
  Serve();
  EXPECT_EQ(engine_.said, Strings{"прощай"});
  EXPECT_EQ(server_->Linked(), 0u);
}

TEST_F(LinkServerTest, ReadersPastTheLimitAreRefused) {
  LinkServer::Limits limits;
  limits.max_readers = 2;
  StartServer(limits);
  Reader first(*this), second(*this), third(*this);
  ASSERT_TRUE(first.Connect() && first.Hello());
  ASSERT_TRUE(second.Connect() && second.Hello());
  // Connecting succeeds even past the limit, because the kernel completes it before the server
  // accepts; the refusal shows only as a dropped link.
  ASSERT_TRUE(third.Connect());
  third.Write("hello\t1\n");
  EXPECT_TRUE(third.Dropped());
  EXPECT_EQ(server_->Linked(), 2u);
}

// The peer check holds even where the socket's file lets anyone connect.
TEST_F(LinkServerTest, AReaderOfAnotherUserIsDropped) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to connect as another user";
  // Others may now pass through the folder and open the socket, so file permissions cannot be what
  // stops the child.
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
    // The voice may have closed the link already; without MSG_NOSIGNAL the child would die of
    // SIGPIPE instead of exiting with a code.
    [[maybe_unused]] ssize_t sent = send(fd, "hello\t1\n", 8, MSG_NOSIGNAL);
    char buffer[64];
    _exit(recv(fd, buffer, sizeof(buffer), 0) <= 0 ? 0 : 1);
  }
  int status = -1;
  for (auto deadline = Clock::now() + 10s; Clock::now() < deadline;) {
    // The server lives in this process while the child waits in recv, so serving and a waitpid
    // that does not block take turns. If the time runs out, status stays -1, which WIFEXITED does
    // not take for an exit.
    Serve();
    if (waitpid(child, &status, WNOHANG) == child) break;
  }
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(server_->Linked(), 0u);
}

}  // namespace
}  // namespace chtets::voice
