// chtets-voice with readers linked to it, the real program on its test
// engine: the words it reports, its rates, and running without an X display.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "code_points.h"
#include "link_reader.h"
#include "base/voice_link.h"
#include "support/child_process.h"
#include "support/temp_dir.h"
#include "support/voice_log.h"

namespace chtets::voice {
namespace {

namespace fs = std::filesystem;
using testing::Child;
using testing::Eventually;
using testing::LogLine;
using Strings = std::vector<std::string>;

const std::string kVoice = std::string(CHTETS_BIN_DIR) + "/chtets-voice";

// "word ID OFFSET LENGTH": the words of utf8 the reports pick out, in order.
Strings WordsReported(const std::string& utf8, const Strings& lines) {
  const std::u32string text = CodePoints(utf8);
  Strings words;
  for (const std::string& line : lines) {
    const std::optional<link::Message> m = link::Parse(line);
    if (m && m->kind == link::Kind::kWord)
      words.push_back(Utf8Of(text.substr(m->offset, m->length)));
  }
  return words;
}

class VoiceLinkedTest : public ::testing::Test {
 protected:
  void TearDown() override {
    if (!voice_.Running()) return;
    voice_.Terminate();
    EXPECT_EQ(voice_.WaitForExit(), std::optional<int>(0)) << "SIGTERM must end it cleanly";
  }

  // Starts the voice without a display, on its test engine, and waits until
  // it listens.
  void Start(const Strings& more_args = {}) {
    Strings argv = {kVoice, "-o", "--log", log_path()};
    argv.insert(argv.end(), more_args.begin(), more_args.end());
    ASSERT_TRUE(voice_.Spawn(argv, Env(), err_path()));
    ASSERT_TRUE(Eventually([&] { return !Lines("ready").empty(); })) << Errors();
  }

  Strings Env() const {
    return testing::EnvironmentWith({{"XDG_RUNTIME_DIR", dir_.path().string()},
                                     {"XDG_CONFIG_HOME", (dir_ / "config").string()},
                                     {"HOME", dir_.path().string()}},
                                    {"DISPLAY", "CHTETS_VOICE_SOCKET"});
  }

  std::string socket_path() const {
    return link::SocketPath(nullptr, dir_.path().c_str(), getuid(), nullptr);
  }
  std::vector<LogLine> Lines(const std::string& kind) const {
    return testing::ReadVoiceLog(log_path(), kind);
  }
  std::string Errors() const { return testing::ReadFile(err_path()); }
  std::string log_path() const { return (dir_ / "voice.log").string(); }
  std::string err_path() const { return (dir_ / "voice.err").string(); }

  testing::TempDir dir_{"voice-linked"};
  Child voice_;
};

const std::string kSentence = "Раз, два. {wait 2} Три «четыре» — пять.";
const Strings kWords = {"Раз", "два", "Три", "четыре", "пять"};

TEST_F(VoiceLinkedTest, WithoutADisplayAReaderIsServedOverTheLinkAlone) {
  Start();
  const std::string errors = Errors();
  EXPECT_NE(errors.find("serving the reader's link only"), std::string::npos) << errors;
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;

  LinkReader reader;
  ASSERT_TRUE(reader.Connect(socket_path()));
  ASSERT_TRUE(reader.Hello());
  ASSERT_TRUE(reader.Speak(1, kSentence));
  const Strings lines = reader.Until("end\t1");
  ASSERT_FALSE(lines.empty()) << Errors();
  EXPECT_EQ(lines.front(), "started\t1");
  EXPECT_EQ(WordsReported(kSentence, lines), kWords);

  // The log tells the same, with the text's line as for a press.
  EXPECT_EQ(Lines("text").at(0).at(2), std::to_string(kSentence.size()));
  EXPECT_EQ(Lines("link").at(0).at(3), "up");
  EXPECT_EQ(Lines("word").size(), kWords.size());
  EXPECT_EQ(Lines("end").at(0).at(1), "1");

  Child second;
  ASSERT_TRUE(second.Spawn({kVoice, "-o", "--log", (dir_ / "second.log").string()}, Env(),
                           (dir_ / "second.err").string()));
  EXPECT_EQ(second.WaitForExit(), std::optional<int>(0));
  EXPECT_NE(testing::ReadFile(dir_ / "second.err").find("already running"), std::string::npos);

  voice_.Terminate();
  EXPECT_EQ(voice_.WaitForExit(), std::optional<int>(0));
  EXPECT_FALSE(fs::exists(fs::symlink_status(socket_path()))) << "the socket goes with the voice";
}

// The words come at any rate, and a faster rate says the same text in less
// of its samples' time; the listener's speed multiplies the rate and is kept.
TEST_F(VoiceLinkedTest, WordsAreReportedAtTheRateAskedTimesTheListenersSpeed) {
  double seconds[2] = {0, 0};
  const int rates[2] = {175, 500};
  for (int i = 0; i < 2; ++i) {
    Start({"--rate", std::to_string(rates[i])});
    LinkReader reader;
    ASSERT_TRUE(reader.Connect(socket_path()) && reader.Hello());
    ASSERT_TRUE(reader.Speak(7, kSentence));
    const Strings lines = reader.Until("end\t7");
    EXPECT_EQ(WordsReported(kSentence, lines), kWords) << rates[i];
    EXPECT_EQ(Lines("rate").at(0).at(2), std::to_string(rates[i]));
    for (const LogLine& say : Lines("say")) seconds[i] += std::stod(say.at(3));

    if (i == 1) {  // one step faster: 110 % of 500
      ASSERT_TRUE(reader.Send("rate\t1\n"));
      EXPECT_EQ(reader.Next(), std::optional<std::string>("rate\t110"));
      ASSERT_TRUE(reader.Speak(8, "Ещё."));
      ASSERT_FALSE(reader.Until("end\t8").empty());
      EXPECT_EQ(Lines("rate").back().at(2), "550");
    }
    voice_.Terminate();
    ASSERT_EQ(voice_.WaitForExit(), std::optional<int>(0));
    fs::remove(log_path());
  }
  EXPECT_EQ(testing::ReadFile(dir_ / "config" / "chtets" / "voice.conf"), "speed=110\n");
  Start({"--rate", "175"});  // the next run keeps the listener's speed
  LinkReader reader;
  ASSERT_TRUE(reader.Connect(socket_path()) && reader.Hello());
  ASSERT_TRUE(reader.Speak(1, "Снова."));
  ASSERT_FALSE(reader.Until("end\t1").empty());
  EXPECT_EQ(Lines("rate").at(0).at(2), "192");
  EXPECT_LT(seconds[1] * 2, seconds[0]) << "500 words a minute against 175";
}

TEST_F(VoiceLinkedTest, ASocketLeftByAKilledVoiceIsTakenOverByTheNext) {
  Start();
  voice_.Kill();
  ASSERT_TRUE(fs::exists(fs::symlink_status(socket_path())));
  fs::remove(log_path());
  Start();
  LinkReader reader;
  ASSERT_TRUE(reader.Connect(socket_path()));
  EXPECT_TRUE(reader.Hello()) << Errors();
}

// The voice menu over the link: the voices offered, a sample said in the
// voice asked for, the choice kept in voice.conf for every text after it and
// for the next run; a kept voice that has gone leaves the default, said once.
TEST_F(VoiceLinkedTest, AVoiceChosenOverTheLinkIsKeptAndUsed) {
  Start();
  LinkReader reader;
  ASSERT_TRUE(reader.Connect(socket_path()) && reader.Hello());
  ASSERT_TRUE(reader.Send("voices\n"));
  const Strings listed = reader.Until("voices-end");
  ASSERT_FALSE(listed.empty());
  Strings names;
  for (const std::string& line : listed) {
    const std::optional<link::Message> m = link::Parse(line);
    if (m && m->kind == link::Kind::kVoice) names.push_back(m->name);
  }
  ASSERT_GE(names.size(), 2u);
  EXPECT_EQ(names.front(), "espeak-ng/ru");
  const std::string other = names.back();

  ASSERT_TRUE(reader.Send("sample\t3\t" + other + "\tпроба\n"));
  ASSERT_FALSE(reader.Until("end\t3").empty());
  ASSERT_TRUE(reader.Speak(4, "Дальше."));
  ASSERT_FALSE(reader.Until("end\t4").empty());
  // The sample in its voice, the next text in the default again.
  std::vector<LogLine> voices = Lines("voice");
  ASSERT_EQ(voices.size(), 2u);
  EXPECT_EQ(voices[0].at(2), other);
  EXPECT_EQ(voices[1].size() > 2 ? voices[1][2] : "", "");

  ASSERT_TRUE(reader.Send("choose\t" + other + "\n"));
  EXPECT_EQ(reader.Next(), std::optional<std::string>("chosen\t" + other));
  ASSERT_TRUE(reader.Speak(5, "Снова."));
  ASSERT_FALSE(reader.Until("end\t5").empty());
  EXPECT_EQ(Lines("voice").back().at(2), other);
  const fs::path conf = dir_ / "config" / "chtets" / "voice.conf";
  EXPECT_EQ(testing::ReadFile(conf), "speed=100\nvoice=" + other + "\n");
  // A name it does not have leaves the default.
  ASSERT_TRUE(reader.Send("choose\tespeak-ng/nosuch\n"));
  EXPECT_EQ(reader.Next(), std::optional<std::string>("chosen\t"));
  ASSERT_TRUE(reader.Send("choose\t" + other + "\n"));
  EXPECT_EQ(reader.Next(), std::optional<std::string>("chosen\t" + other));
  voice_.Terminate();
  ASSERT_EQ(voice_.WaitForExit(), std::optional<int>(0));

  // The next run speaks in it from its first text.
  fs::remove(log_path());
  Start();
  LinkReader again;
  ASSERT_TRUE(again.Connect(socket_path()) && again.Hello());
  ASSERT_TRUE(again.Speak(1, "Опять."));
  ASSERT_FALSE(again.Until("end\t1").empty());
  EXPECT_EQ(Lines("voice").at(0).at(2), other);
  // And tells it with its voices, so that a menu can open on it.
  ASSERT_TRUE(again.Send("voices\n"));
  const Strings relisted = again.Until("voices-end");
  ASSERT_GE(relisted.size(), 2u);
  EXPECT_EQ(relisted[relisted.size() - 2], "in-use\t" + other);
  voice_.Terminate();
  ASSERT_EQ(voice_.WaitForExit(), std::optional<int>(0));

  // A voice that has gone: the default, one line on stderr, speech as ever.
  std::ofstream(conf) << "speed=100\nvoice=speechd/removed-module/x\n";
  fs::remove(log_path());
  fs::remove(err_path());
  Start();
  LinkReader third;
  ASSERT_TRUE(third.Connect(socket_path()) && third.Hello());
  ASSERT_TRUE(third.Speak(1, "Ещё раз."));
  ASSERT_FALSE(third.Until("end\t1").empty());
  EXPECT_TRUE(Lines("voice").empty());
  const std::string errors = Errors();
  const size_t told = errors.find("speechd/removed-module/x");
  EXPECT_NE(told, std::string::npos) << errors;
  EXPECT_EQ(errors.find("speechd/removed-module/x", told + 1), std::string::npos) << errors;
}

}  // namespace
}  // namespace chtets::voice
