/*
 * Checks the messages exchanged with the voice and the path of the socket they travel over. Encode
 * writes a Message as one line of tab-separated fields, and Parse turns such a line back into an
 * equal Message or gives nothing. LineReader sits before Parse: it joins the pieces of a stream
 * into lines and gives up for good on a line that is too long. The small builders below fill only
 * the fields a kind uses, so the comparison also shows that the other fields come back at their
 * defaults.
 */
#include "base/voice_link.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace chtets::link {
namespace {

Message Hello(int64_t version, std::string name = {}) {
  Message m;
  m.kind = Kind::kHello;
  m.number = version;
  m.text = std::move(name);
  return m;
}

Message WithId(Kind kind, int64_t id) {
  Message m;
  m.kind = kind;
  m.id = id;
  return m;
}

Message Speak(int64_t id, std::string text) {
  Message m = WithId(Kind::kSpeak, id);
  m.text = std::move(text);
  return m;
}

Message Word(int64_t id, int64_t offset, int64_t length) {
  Message m = WithId(Kind::kWord, id);
  m.offset = offset;
  m.length = length;
  return m;
}

Message Stop() {
  Message m;
  m.kind = Kind::kStop;
  return m;
}

// Unlike ids, which must be positive, a rate may be negative.
Message Rate(int64_t number) {
  Message m;
  m.kind = Kind::kRate;
  m.number = number;
  return m;
}

// Shared by the kinds that concern voices. Only kSample needs an id, and an empty name is valid.
Message Voice(Kind kind, std::string name, std::string text = {}, int64_t id = 0) {
  Message m;
  m.kind = kind;
  m.name = std::move(name);
  m.text = std::move(text);
  m.id = id;
  return m;
}

TEST(VoiceLinkTest, EveryMessageReadsBackAsItWasWritten) {
  const std::vector<Message> messages = {
      Hello(1),
      Hello(1, std::string(kVoiceName)),
      Speak(7, " глава 1 . он сказал {wait 10} ."),
      Speak(8, "tab\there, line\r\nend, back\\slash"),
      Speak(9, ""),
      Stop(),
      Rate(1),
      Rate(-1),
      Rate(135),
      WithId(Kind::kStarted, 7),
      Word(7, 0, 5),
      Word(7, 31999, 12),
      WithId(Kind::kEnd, 7),
      WithId(Kind::kCut, 7),
      [] {
        // An answer has the same fields as a spoken text, so only the kind is changed.
        Message m = Speak(9, "страница 3 из 16");
        m.kind = Kind::kAnswer;
        return m;
      }(),
      [] {
        Message m = WithId(Kind::kInterrupted, 7);
        m.offset = 412;
        return m;
      }(),
      Voice(Kind::kVoices, ""),
      Voice(Kind::kVoice, "espeak-ng/ru", "ru"),
      Voice(Kind::kVoice, "speechd/festival\tx", ""),
      Voice(Kind::kVoicesEnd, ""),
      Voice(Kind::kSample, "espeak-ng/ru", "голос один", 4),
      Voice(Kind::kChoose, "espeak-ng/ru"),
      Voice(Kind::kChoose, ""),
      Voice(Kind::kChosen, "espeak-ng/ru"),
      Voice(Kind::kInUse, "espeak-ng/ru"),
      Voice(Kind::kInUse, ""),
  };
  for (const Message& m : messages) {
    const std::string line = Encode(m);
    ASSERT_EQ(line.back(), '\n') << line;
    // The line end marks where a message stops, so one inside a text must be escaped. Left raw,
    // the "\r\n" of the Speak(8) text would split that message in two.
    EXPECT_EQ(line.find('\n'), line.size() - 1) << line;
    EXPECT_EQ(Parse(line), m) << line;
  }
}

TEST(VoiceLinkTest, MalformedAndUnknownLinesAreNotMessages) {
  // Refused are missing or extra fields, ids of zero or below, numbers too big for 64 bits,
  // unknown escapes, a CR before the line end and words in the wrong case. An empty last field
  // still needs its tab: a bare "choose" is refused, though a kChoose with an empty name reads
  // back.
  const std::vector<std::string> lines = {
      "",
      "\n",
      "hello",
      "hello\t0",
      "hello\tone",
      "hello\t1\tchtets-voice\textra",
      "speak\t0\ttext",
      "speak\t-3\ttext",
      "speak\t5",
      "speak\t5\tbad\\qescape",
      "speak\t5\tdangling\\",
      "speak\t5\ttext\tmore",
      "stop\tnow",
      "answer\t5",
      "answer\t0\ttext",
      "interrupted\t7",
      "interrupted\t7\t-1",
      "interrupted\t7\t3\t4",
      "rate",
      "rate\tfast",
      "rate\t1\t1",
      "started",
      "started\t0",
      "started\t12x",
      "started\t99999999999999999999",
      "end\t4\t4",
      "cut\t",
      "word\t3\t-1\t2",
      "word\t3\t1",
      "word\t3\t1\t2\t3",
      "end\t4\r",
      "HELLO\t1",
      "pause\t3",
      "voices\tall",
      "voice\tru",
      "voice\ta\\q\tru",
      "voices-end\t1",
      "sample\t0\tru\ttext",
      "sample\t3\tru",
      "choose",
      "chosen\ta\tb",
      "in-use",
  };
  for (const std::string& line : lines) EXPECT_FALSE(Parse(line).has_value()) << line;
}

TEST(VoiceLinkTest, LinesAreCollectedAcrossReadsAndAnOverlongLineEndsTheLink) {
  LineReader reader;
  std::vector<std::string> lines;
  EXPECT_TRUE(reader.Feed("started\t1\nwo", &lines));
  // This piece completes "word" and adds an empty line, which the reader hands on. The unfinished
  // "end" is held until its line end comes.
  EXPECT_TRUE(reader.Feed("rd\t1\t0\t3\n\nend\t1", &lines));
  EXPECT_EQ(lines, (std::vector<std::string>{"started\t1", "word\t1\t0\t3", ""}));
  EXPECT_TRUE(reader.Feed("\n", &lines));
  EXPECT_EQ(lines.back(), "end\t1");

  LineReader flooded;
  std::vector<std::string> none;
  const std::string chunk(1024 * 1024, 'x');
  bool alive = true;
  // The bound lets the loop feed just over kMaxLineBytes, so the test ends even if Feed never
  // refuses.
  for (size_t sent = 0; alive && sent <= kMaxLineBytes; sent += chunk.size()) {
    alive = flooded.Feed(chunk, &none);
  }
  EXPECT_FALSE(alive);
  // A refusal is final: even a short, complete line is not taken afterwards.
  EXPECT_FALSE(flooded.Feed("end\t1\n", &none));
  EXPECT_TRUE(none.empty());

  // The reader takes no more than a report can be from the voice.
  LineReader reports(kMaxReportBytes);
  // The line end counts towards the limit: one character less plus the line end still fits, while
  // a full limit without a line end is refused.
  EXPECT_TRUE(reports.Feed(std::string(kMaxReportBytes - 1, 'w') + "\n", &none));
  EXPECT_FALSE(reports.Feed(std::string(kMaxReportBytes, 'w'), &none));
}

TEST(VoiceLinkTest, SocketPathIsPerUserAndDisplay) {
  EXPECT_EQ(SocketPath("/x/test.sock", "/run/user/5", 5, ":1"), "/x/test.sock");
  // An empty override counts as none, and the colon of the display becomes an underscore.
  EXPECT_EQ(SocketPath("", "/run/user/5", 5, ":1"), "/run/user/5/chtets-voice-_1.sock");
  EXPECT_EQ(SocketPath(nullptr, "/run/user/5", 5, nullptr), "/run/user/5/chtets-voice.sock");
  EXPECT_EQ(SocketPath(nullptr, nullptr, 1000, "host:0.0"),
            "/tmp/chtets-1000/chtets-voice-host_0.0.sock");
  // A relative runtime folder is passed over for the one under /tmp that carries the user id. The
  // slash in the display is replaced too, so the display stays part of a single file name.
  EXPECT_EQ(SocketPath(nullptr, "relative", 7, "../x"), "/tmp/chtets-7/chtets-voice-.._x.sock");
}

}  // namespace
}  // namespace chtets::link
