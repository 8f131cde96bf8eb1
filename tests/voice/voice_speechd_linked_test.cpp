// chtets-voice on a real speech-dispatcher (its espeak-ng module into a
// PulseAudio null sink of the test's own), a reader linked to it: the words
// it reports come from speech-dispatcher's index marks, at their places in
// the whole text the reader sent.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "code_points.h"
#include "link_reader.h"
#include "speechd_voice_fixture.h"
#include "base/voice_link.h"
#include "support/child_process.h"
#include "support/speechd_session.h"
#include "support/temp_dir.h"
#include "support/voice_log.h"

namespace chtets::voice {
namespace {

using VoiceSpeechdLinkedTest = SpeechdVoiceFixture<>;

TEST_F(VoiceSpeechdLinkedTest, TheWordsOfAWholeTextComeFromSpeechDispatchersMarks) {
  testing::Child voice;
  LinkReader reader;
  ASSERT_NO_FATAL_FAILURE(Link(voice, reader));
  const std::string text = "Привет, мир. {wait 2} Как «дела»?";
  ASSERT_TRUE(reader.Speak(3, text));
  const std::vector<std::string> lines = reader.Until("end\t3");
  ASSERT_FALSE(lines.empty()) << VoiceErrors();

  const std::u32string characters = CodePoints(text);
  std::vector<std::string> words;
  for (const std::string& line : lines) {
    const std::optional<link::Message> m = link::Parse(line);
    if (m && m->kind == link::Kind::kWord)
      words.push_back(Utf8Of(characters.substr(m->offset, m->length)));
  }
  EXPECT_EQ(words, (std::vector<std::string>{"Привет", "мир", "Как", "дела"}));
  EXPECT_GT(session_.LoudSamples(), 1000u);

  voice.Terminate();
  EXPECT_EQ(voice.WaitForExit(), std::optional<int>(0));
}

// The voice menu over the link: the daemon's own modules and voices, Russian
// first, and a chosen one used for the text after it and kept for the next run.
TEST_F(VoiceSpeechdLinkedTest, TheDaemonsVoicesAreListedAndAChosenOneSpeaks) {
  testing::Child voice;
  LinkReader reader;
  ASSERT_NO_FATAL_FAILURE(Link(voice, reader));
  ASSERT_TRUE(reader.Send("voices\n"));
  std::vector<link::Message> voices;
  for (const std::string& line : reader.Until("voices-end")) {
    const std::optional<link::Message> m = link::Parse(line);
    if (m && m->kind == link::Kind::kVoice) voices.push_back(*m);
  }
  ASSERT_FALSE(voices.empty()) << VoiceErrors();
  const link::Message first = voices.front();
  EXPECT_EQ(first.name.rfind("espeak-ng/", 0), 0u) << first.name;
  EXPECT_EQ(first.text.rfind("ru", 0), 0u) << first.text;

  ASSERT_TRUE(reader.Send("choose\t" + first.name + "\n"));
  EXPECT_EQ(reader.Next(), std::optional<std::string>("chosen\t" + first.name));
  ASSERT_TRUE(reader.Send("sample\t4\t" + voices.back().name + "\tПривет.\n"));
  ASSERT_FALSE(reader.Until("end\t4").empty()) << VoiceErrors();
  ASSERT_TRUE(reader.Speak(5, "Привет."));
  ASSERT_FALSE(reader.Until("end\t5").empty()) << VoiceErrors();
  // The daemon's log (every command at its level 5): the voice set last
  // before the text is the one chosen, after the sample's.
  const std::string log = testing::ReadFile(
      std::filesystem::path(env_.at("XDG_RUNTIME_DIR")).parent_path() / "speech-dispatcher.log");
  const size_t spoken = log.rfind("Привет.");
  ASSERT_NE(spoken, std::string::npos);
  const size_t set = log.rfind("SET SELF SYNTHESIS_VOICE ", spoken);
  ASSERT_NE(set, std::string::npos);
  const std::string voice_name = first.name.substr(first.name.find('/') + 1);
  EXPECT_EQ(log.substr(set, log.find('\r', set) - set), "SET SELF SYNTHESIS_VOICE " + voice_name);
  // On the connection that speaks ("FD:DATA:|" begins its commands), not the listing's.
  const size_t line = log.rfind(' ', log.rfind(":DATA:|", set)) + 1;
  const std::string connection = log.substr(line, log.find(':', line) - line + 1);
  EXPECT_NE(log.rfind(connection + "DATA:|SET SELF OUTPUT_MODULE espeak-ng", set), std::string::npos)
      << connection;
  voice.Terminate();
  EXPECT_EQ(voice.WaitForExit(), std::optional<int>(0));
  EXPECT_NE(testing::ReadFile(dir_ / "config/chtets/voice.conf").find("voice=" + first.name),
            std::string::npos);

  // A kept voice the daemon no longer has: the default, told once.
  std::ofstream(dir_ / "config/chtets/voice.conf") << "voice=espeak-ng/Nosuch\n";
  testing::Child again;
  LinkReader next;
  ASSERT_NO_FATAL_FAILURE(Link(again, next));
  ASSERT_TRUE(next.Speak(6, "Привет."));
  std::vector<std::string> heard = next.Until("end\t6");
  ASSERT_FALSE(heard.empty());
  // The reader hears that the default speaks now.
  const auto chosen = [&] {
    return std::find(heard.begin(), heard.end(), "chosen\t") != heard.end();
  };
  if (!chosen()) heard = next.Until("chosen");
  EXPECT_TRUE(chosen()) << "the reader is told of the default";
  again.Terminate();
  EXPECT_EQ(again.WaitForExit(), std::optional<int>(0));
  const std::string err = VoiceErrors();
  const size_t told = err.find("espeak-ng/Nosuch");
  EXPECT_NE(told, std::string::npos) << err;
  EXPECT_EQ(err.find("espeak-ng/Nosuch", told + 1), std::string::npos) << err;
}

// A daemon that freezes while its voices are listed: the listing waits on
// its own, the speech is not held up by it (the voice goes over to its own
// espeak-ng), and the list comes after the listing's patience with the
// voices of the engine that speaks then, told once on stderr.
TEST_F(VoiceSpeechdLinkedTest, ADaemonFrozenDuringTheListingLeavesTheSpeechGoingOn) {
  testing::Child voice;
  LinkReader reader;
  ASSERT_NO_FATAL_FAILURE(Link(voice, reader));
  ASSERT_TRUE(reader.Speak(2, "Раз."));
  ASSERT_FALSE(reader.Until("end\t2").empty()) << VoiceErrors();

  session_.FreezeSpeechd();
  ASSERT_TRUE(reader.Send("voices\n"));
  ASSERT_TRUE(reader.Speak(3, "Два, три."));
  const std::vector<std::string> spoken = reader.Until("end\t3");
  ASSERT_FALSE(spoken.empty()) << VoiceErrors();
  EXPECT_EQ(spoken.front(), "started\t3") << "the speech waited for the list";
  std::vector<std::string> listed = reader.Until("voices-end");
  ASSERT_FALSE(listed.empty()) << VoiceErrors();
  listed.insert(listed.begin(), spoken.begin(), spoken.end());
  size_t own = 0;
  for (const std::string& line : listed) own += line.rfind("voice\tespeak-ng/ru", 0) == 0 ? 1 : 0;
  EXPECT_GT(own, 0u) << "the own espeak-ng's voices, which speak now";
  // And the voice goes on answering.
  ASSERT_TRUE(reader.Speak(4, "Четыре."));
  EXPECT_FALSE(reader.Until("end\t4").empty());

  voice.Terminate();
  EXPECT_EQ(voice.WaitForExit(), std::optional<int>(0));
  const std::string err = VoiceErrors();
  const size_t told = err.find("voices are not all listed");
  EXPECT_NE(told, std::string::npos) << err;
  EXPECT_EQ(err.find("voices are not all listed", told + 1), std::string::npos) << err;
}

}  // namespace
}  // namespace chtets::voice
