// chtets-voice on a real speech-dispatcher (its espeak-ng module into a
// PulseAudio null sink of the test's own), a reader linked to it: the words
// it reports come from speech-dispatcher's index marks, at their places in
// the whole text the reader sent.

#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "code_points.h"
#include "link_reader.h"
#include "base/voice_link.h"
#include "support/child_process.h"
#include "support/speechd_session.h"
#include "support/temp_dir.h"
#include "support/voice_log.h"

namespace chtets::voice {
namespace {

TEST(VoiceSpeechdLinkedTest, TheWordsOfAWholeTextComeFromSpeechDispatchersMarks) {
  testing::SpeechdSession session;
  std::string why;
  if (!session.Start(&why)) GTEST_SKIP() << "no speech-dispatcher session: " << why;
  testing::TempDir dir("voice-speechd-linked");
  std::map<std::string, std::string> env = session.Variables();
  env["XDG_CONFIG_HOME"] = (dir / "config").string();
  testing::Child voice;
  ASSERT_TRUE(voice.Spawn({std::string(CHTETS_BIN_DIR) + "/chtets-voice", "-o"},
                          testing::EnvironmentWith(env, {"DISPLAY", "CHTETS_VOICE_SOCKET"}),
                          (dir / "voice.err").string()));

  LinkReader reader;
  ASSERT_TRUE(reader.Connect(
      link::SocketPath(nullptr, env.at("XDG_RUNTIME_DIR").c_str(), getuid(), nullptr)));
  ASSERT_TRUE(reader.Hello());
  const std::string text = "Привет, мир. {wait 2} Как «дела»?";
  ASSERT_TRUE(reader.Speak(3, text));
  const std::vector<std::string> lines = reader.Until("end\t3");
  ASSERT_FALSE(lines.empty()) << testing::ReadFile(dir / "voice.err");

  const std::u32string characters = CodePoints(text);
  std::vector<std::string> words;
  for (const std::string& line : lines) {
    const std::optional<link::Message> m = link::Parse(line);
    if (m && m->kind == link::Kind::kWord)
      words.push_back(Utf8Of(characters.substr(m->offset, m->length)));
  }
  EXPECT_EQ(words, (std::vector<std::string>{"Привет", "мир", "Как", "дела"}));
  EXPECT_GT(session.LoudSamples(), 1000u);

  voice.Terminate();
  EXPECT_EQ(voice.WaitForExit(), std::optional<int>(0));
}

}  // namespace
}  // namespace chtets::voice
