// The speech-dispatcher engine, and the desktop voice built on it, against a
// real speech-dispatcher with its espeak-ng module speaking into a PulseAudio
// null sink, and against services that stop answering.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "speechd_reports.h"
#include "ssip_stand_in.h"
#include "support/eventually.h"
#include "support/speechd_session.h"
#include "voice/desktop_voice.h"
#include "voice/speechd_engine.h"

namespace chtets::voice {
namespace {

using namespace std::chrono_literals;
using testing::Eventually;

class SpeechdDaemonTest : public ::testing::Test {
 protected:
  void SetUp() override { Start(/*audio_only=*/false); }

  void Start(bool audio_only) {
    std::string why;
    if (!session_.Start(&why, audio_only)) {
      GTEST_SKIP() << "no speech-dispatcher session can be started here: " << why;
    }
    session_.Export();
  }

  bool Heard() {
    return Eventually([&] { return session_.LoudSamples() > 1000; }, 30s);
  }

  testing::SpeechdSession session_;
  Reports reports_;
};

TEST_F(SpeechdDaemonTest, SaysRussianAndReportsItsWordsInOrderThenTheEnd) {
  SpeechdEngine engine(reports_.Hooks());
  const int id = engine.Speak("Привет, мир. Как дела?");
  ASSERT_TRUE(reports_.WaitDone(id));
  EXPECT_EQ(reports_.words(),
            (std::vector<Word>{{id, 0, 6}, {id, 8, 3}, {id, 13, 3}, {id, 17, 4}}));
  EXPECT_TRUE(reports_.lost().empty());
  EXPECT_TRUE(Heard());
}

// What the engine cancels itself is neither done nor cut: it was asked for.
TEST_F(SpeechdDaemonTest, ACancelledPieceStopsBeforeItsLastWordAndIsNoCut) {
  SpeechdEngine engine(reports_.Hooks());
  const int id = engine.Speak(
      "Однажды весною, в час небывало жаркого заката, в Москве, на Патриарших прудах, появились "
      "два гражданина.");
  ASSERT_TRUE(reports_.WaitUntil([](auto&, auto& words, auto&) { return words.size() >= 2; }));
  engine.Cancel();
  const int next = engine.Speak("Дальше.");
  EXPECT_TRUE(reports_.WaitDone(next));
  EXPECT_LT(reports_.words().size(), 15u);
  EXPECT_EQ(reports_.done(), std::vector<int>{next}) << id << " was cancelled";
  EXPECT_TRUE(reports_.cut().empty());
}

TEST_F(SpeechdDaemonTest, TheListenersOwnRateSpeaksToo) {
  SpeechdEngine engine(reports_.Hooks());
  engine.SetSpeed({.fixed_for_estimate = false, .percent = 150});
  const int id = engine.Speak("Раз, два, три.");
  EXPECT_TRUE(reports_.WaitDone(id));
}

// The voice goes over to espeak-ng, into the same sink, and says the piece
// the service was given.
TEST_F(SpeechdDaemonTest, TheVoiceGoesOnThroughEspeakNgWhenTheServiceFreezes) {
  Reports voice_reports;
  DesktopVoice voice(voice_reports.Hooks().done, voice_reports.Hooks().word);
  voice.Connect();
  const int first = voice.Speak("Раз.");
  ASSERT_TRUE(voice_reports.WaitDone(first));
  session_.FreezeSpeechd();
  const size_t before = session_.LoudSamples();
  const int second = voice.Speak("Два, три, четыре.");
  ASSERT_TRUE(voice_reports.WaitDone(second));
  EXPECT_GT(session_.LoudSamples(), before);
}

class SilentServiceTest : public SpeechdDaemonTest {
 protected:
  void SetUp() override { Start(/*audio_only=*/true); }
};

TEST_F(SilentServiceTest, TheVoiceSpeaksThroughEspeakNgWhenTheServiceNeverAnswers) {
  testing::TempDir dir("silent-speechd");
  SsipStandIn silent((dir / "speechd.sock").string(), SsipStandIn::Silence::kFromTheStart);
  setenv("SPEECHD_ADDRESS", silent.Address().c_str(), 1);
  Reports voice_reports;
  auto voice = std::make_unique<DesktopVoice>(voice_reports.Hooks().done);
  voice->Connect();
  const int id = voice->Speak("Привет.");
  ASSERT_TRUE(voice_reports.WaitDone(id));
  EXPECT_TRUE(Heard());
  voice.reset();
}

}  // namespace
}  // namespace chtets::voice
