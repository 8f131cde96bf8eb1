#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "base/voice_link.h"
#include "link_reader.h"
#include "support/child_process.h"
#include "support/speechd_session.h"
#include "support/temp_dir.h"
#include "support/voice_log.h"

namespace chtets::voice {

// A speech-dispatcher of the test's own (espeak-ng into a PulseAudio null
// sink), and chtets-voice speaking through it with a settings folder of its
// own. Skipped where the machine cannot run the daemon.
template <typename Base = ::testing::Test>
class SpeechdVoiceFixture : public Base {
 protected:
  void SetUp() override {
    std::string why;
    if (!session_.Start(&why)) GTEST_SKIP() << "no speech-dispatcher session: " << why;
    env_ = session_.Variables();
    env_["XDG_CONFIG_HOME"] = (dir_ / "config").string();
  }

  // chtets-voice started, and reader linked to it and greeted.
  void Link(testing::Child& voice, LinkReader& reader) {
    ASSERT_TRUE(voice.Spawn({std::string(CHTETS_BIN_DIR) + "/chtets-voice", "-o"},
                            testing::EnvironmentWith(env_, {"DISPLAY", "CHTETS_VOICE_SOCKET"}),
                            (dir_ / "voice.err").string()));
    ASSERT_TRUE(reader.Connect(
        link::SocketPath(nullptr, env_.at("XDG_RUNTIME_DIR").c_str(), getuid(), nullptr)));
    ASSERT_TRUE(reader.Hello());
  }

  std::string VoiceErrors() const { return testing::ReadFile(dir_ / "voice.err"); }

  testing::SpeechdSession session_;
  testing::TempDir dir_{"voice-speechd"};
  std::map<std::string, std::string> env_;
};

// The offsets of the words of text (a page the voice is to say): where a
// letter follows a non-letter.
inline std::set<int64_t> WordStarts(const std::u32string& text) {
  std::set<int64_t> starts;
  auto letter = [](char32_t c) { return (c >= U'А' && c <= U'я') || c == U'ё' || c == U'Ё'; };
  for (size_t i = 0; i < text.size(); ++i) {
    if (letter(text[i]) && (i == 0 || !letter(text[i - 1]))) starts.insert(static_cast<int64_t>(i));
  }
  return starts;
}

}  // namespace chtets::voice
