// chtets-voice with the desktop's voice when speech-dispatcher accepts the
// connection and never answers: the program goes over to espeak-ng (heard in
// a PulseAudio null sink of the test's own), stays responsive, and ends on
// SIGTERM within a second whatever libspeechd is waiting for.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>

#include "ssip_stand_in.h"
#include "support/child_process.h"
#include "support/speech_stand_in.h"
#include "support/speechd_session.h"
#include "support/temp_dir.h"
#include "support/voice_log.h"
#include "support/x_server.h"
#include "voice/speechd_engine.h"

// X11 last: its macros break the headers above.
#include <X11/keysym.h>

namespace chtets::voice {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing::Child;
using testing::Eventually;

class VoiceSpeechdFallbackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing::XServer::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    std::string why;
    if (!session_.Start(&why)) GTEST_SKIP() << "no speech-dispatcher session: " << why;
    ASSERT_TRUE(server_.Start());
    ASSERT_TRUE(keys_.Open(server_.display(), /*grab=*/false));
    std::ofstream(dir_ / "text") << "Привет, мир.";
    ASSERT_TRUE(
        xclip_.Spawn({"xclip", "-selection", "clipboard", "-quiet", "-i", (dir_ / "text").string()},
                     testing::EnvironmentWith({{"DISPLAY", server_.display()}})));
  }

  // Starts chtets-voice on the desktop's voice: the silent stand-in, or the
  // session's own speech-dispatcher.
  void StartVoice(bool silent = true) {
    std::map<std::string, std::string> env = session_.Variables();
    env["DISPLAY"] = server_.display();
    if (silent) env["SPEECHD_ADDRESS"] = silent_.Address();
    ASSERT_TRUE(voice_.Spawn({std::string(CHTETS_BIN_DIR) + "/chtets-voice", "-o"},
                             testing::EnvironmentWith(env), err_path()));
  }

  // Presses Scroll Lock now and then until the voice is heard.
  bool PressUntilHeard() {
    const size_t before = session_.LoudSamples();
    return Eventually([&] {
      keys_.Press(XK_Scroll_Lock);
      return Eventually([&] { return session_.LoudSamples() > before + 1000; }, 1s);
    });
  }

  // SIGTERM, and how long the program took to end; nothing if not in 10 s.
  std::optional<Clock::duration> TimeToEnd() {
    const auto start = Clock::now();
    voice_.Terminate();
    const std::optional<int> status = voice_.WaitForExit(10s);
    if (!status) return std::nullopt;
    EXPECT_EQ(*status, 0);
    return Clock::now() - start;
  }

  std::string Errors() const { return testing::ReadFile(err_path()); }
  std::string err_path() const { return (dir_ / "voice.err").string(); }

  testing::TempDir dir_{"voice-speechd"};
  testing::SpeechdSession session_;
  testing::XServer server_;
  testing::SpeechStandIn keys_;
  SsipStandIn silent_{(dir_ / "speechd.sock").string(), SsipStandIn::Silence::kFromTheStart};
  Child xclip_, voice_;
};

TEST_F(VoiceSpeechdFallbackTest, SpeaksThroughEspeakNgOnceTheServiceIsGivenUp) {
  StartVoice();
  ASSERT_TRUE(PressUntilHeard()) << Errors();
  EXPECT_EQ(Errors(), "chtets-voice: speech-dispatcher did not answer for " +
                          std::to_string(kSpeechdPatience.count() / 1000) +
                          ".0 s; speaking through espeak-ng\n");
  ASSERT_TRUE(PressUntilHeard()) << "the next press is heard too";
  const auto ended = TimeToEnd();
  ASSERT_TRUE(ended) << "still running after SIGTERM";
  EXPECT_LT(*ended, 1s);
}

TEST_F(VoiceSpeechdFallbackTest, EndsOnSigtermWhileTheServiceHoldsTheConnectionAndLetsGoOfItsLock) {
  StartVoice();
  const std::string runtime = session_.Variables().at("XDG_RUNTIME_DIR");
  ASSERT_TRUE(Eventually([&] {
    for (const auto& entry : std::filesystem::directory_iterator(runtime)) {
      if (entry.path().filename().string().starts_with("chtets-voice-")) return true;
    }
    return false;
  }));
  for (int i = 0; i < 20; ++i) keys_.Press(XK_Scroll_Lock);
  std::this_thread::sleep_for(500ms);
  const auto ended = TimeToEnd();
  ASSERT_TRUE(ended) << "still running after SIGTERM";
  EXPECT_LT(*ended, 1s);
  // A new copy finds the lock free: it does not end at once as "already running".
  StartVoice();
  EXPECT_FALSE(voice_.WaitForExit(1s)) << Errors();
  EXPECT_EQ(Errors().find("already running"), std::string::npos);
}

// A real speech-dispatcher whose sound output fails leaves its clients
// waiting; quick presses then must not hold the program up either.
TEST_F(VoiceSpeechdFallbackTest, EndsOnSigtermAfterPressesWhenTheSoundOutputFails) {
  StartVoice(/*silent=*/false);
  ASSERT_TRUE(PressUntilHeard()) << Errors();
  session_.StopSound();
  for (int i = 0; i < 20; ++i) keys_.Press(XK_Scroll_Lock);
  std::this_thread::sleep_for(1s);
  const auto ended = TimeToEnd();
  ASSERT_TRUE(ended) << "still running after SIGTERM";
  EXPECT_LT(*ended, 1s);
}

}  // namespace
}  // namespace chtets::voice
