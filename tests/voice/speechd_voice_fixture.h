#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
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

}  // namespace chtets::voice
