// The speech-dispatcher engine against a stand-in server speaking SSIP on a
// socket of its own: what it sends, the reports it makes of what comes back,
// and how it gives up a service that stops answering.

#include "voice/speechd_engine.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "speechd_reports.h"
#include "ssip_stand_in.h"
#include "support/eventually.h"
#include "support/temp_dir.h"

namespace chtets::voice {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr auto kTestPatience = 500ms;  // short, so that giving up comes soon

class SpeechdEngineTest : public ::testing::Test {
 protected:
  void TearDown() override {
    engine_.reset();
    server_.reset();
    unsetenv("SPEECHD_ADDRESS");
  }

  void Start(SsipStandIn::Silence silence = SsipStandIn::Silence::kNever) {
    server_ = std::make_unique<SsipStandIn>((dir_ / "speechd.sock").string(), silence);
    setenv("SPEECHD_ADDRESS", server_->Address().c_str(), 1);
    engine_ = std::make_unique<SpeechdEngine>(reports_.Hooks(), kTestPatience);
  }

  testing::TempDir dir_{"speechd-engine"};
  std::unique_ptr<SsipStandIn> server_;
  Reports reports_;
  std::unique_ptr<SpeechdEngine> engine_;
};

TEST_F(SpeechdEngineTest, SpeaksRussianMarkedWordsAndReportsEachWordAndTheEnd) {
  Start();
  const int first = engine_->Speak("Привет, <мир> & всё.");
  ASSERT_GT(first, 0);
  EXPECT_TRUE(server_->WaitFor("set self language ru"));
  EXPECT_TRUE(server_->WaitFor("set self ssml_mode on"));
  EXPECT_TRUE(server_->WaitFor("set self rate " + std::to_string(kSpeechdRate)));
  EXPECT_TRUE(
      server_->WaitFor("<speak><mark name=\"w0\"/>Привет, <mark name=\"w1\"/>&lt;мир&gt; &amp; "
                       "<mark name=\"w2\"/>всё.</speak>"));
  ASSERT_TRUE(reports_.WaitDone(first));
  EXPECT_EQ(reports_.words(), (std::vector<Word>{{first, 0, 6}, {first, 9, 3}, {first, 16, 3}}));
  const int second = engine_->Speak("Дальше.");
  EXPECT_NE(second, first);
  EXPECT_TRUE(reports_.WaitDone(second));
  EXPECT_TRUE(reports_.lost().empty());
}

TEST_F(SpeechdEngineTest, CancelEndsTheConnectionsOwnSpeech) {
  Start();
  engine_->Cancel();
  EXPECT_TRUE(server_->WaitFor("cancel self"));
}

TEST_F(SpeechdEngineTest, SpeedIsTheFixedRateOrTheListenersTimesPercent) {
  Start();
  engine_->SetSpeed({.fixed_for_estimate = false, .percent = 100});
  engine_->SetSpeed({.fixed_for_estimate = false, .percent = 150});
  engine_->SetSpeed({.fixed_for_estimate = true, .percent = 150});
  std::vector<std::string> rates;
  testing::Eventually([&] {
    rates.clear();
    for (const std::string& r : server_->Received()) {
      if (r.starts_with("set self rate ")) rates.push_back(r.substr(14));
    }
    return rates.size() >= 4;
  });
  const std::string fixed = std::to_string(kSpeechdRate);
  // The first is the engine's own start, fixed until told otherwise.
  EXPECT_EQ(rates, (std::vector<std::string>{fixed, "20", std::to_string(SpeechdRateFor(20, 150)),
                                             fixed}));
  EXPECT_TRUE(server_->WaitFor("get rate"));
}

TEST(SpeechdRateFor, ReadsTheScaleAsTheEspeakNgModuleDoes) {
  struct Case {
    int rate, percent, expected;
  };
  for (const Case& c : std::vector<Case>{
           {0, 100, 0},
           {20, 100, 20},
           {-40, 100, -40},
           {0, 200, 61},     // 340 words a minute, of 170 to 449
           {0, 50, -94},     // 85 words a minute, of 170 down to 80
           {50, 50, -17},    // 309.5 -> 154.75
           {100, 200, 100},  // beyond the scale's end
           {-100, 50, -100},
           {kSpeechdRate, 100, kSpeechdRate},
       }) {
    EXPECT_EQ(SpeechdRateFor(c.rate, c.percent), c.expected) << c.rate << " at " << c.percent;
  }
}

TEST_F(SpeechdEngineTest, AServiceThatNeverAnswersIsGivenUpAndLetGoAtOnce) {
  Start(SsipStandIn::Silence::kFromTheStart);
  const int id = engine_->Speak("Привет.");
  EXPECT_GT(id, 0);
  ASSERT_TRUE(reports_.WaitLost());
  EXPECT_EQ(reports_.lost(),
            std::vector<std::string>{"speech-dispatcher did not answer for 0.5 s"});
  const auto start = Clock::now();
  engine_.reset();  // the worker is still held in the open
  EXPECT_LT(Clock::now() - start, 1s) << "an ending program must not wait for the service";
  EXPECT_TRUE(reports_.done().empty());
}

TEST_F(SpeechdEngineTest, AServiceThatStopsAnsweringIsGivenUpAtTheNextCall) {
  Start(SsipStandIn::Silence::kAfterFirstMessage);
  const int first = engine_->Speak("Раз.");
  ASSERT_TRUE(reports_.WaitDone(first));
  engine_->Cancel();
  const int second = engine_->Speak("Два.");
  ASSERT_TRUE(reports_.WaitLost());
  EXPECT_EQ(reports_.lost().size(), 1u);
  const auto start = Clock::now();
  engine_.reset();
  EXPECT_LT(Clock::now() - start, 1s);
  EXPECT_EQ(reports_.done(), std::vector<int>{first}) << second << " was never said";
}

TEST_F(SpeechdEngineTest, AServiceThatCannotBeReachedIsGivenUpWithTheReason) {
  // libspeechd first tries to start the service; a configuration of the
  // test's own forbids that, so that no daemon of the user's is started.
  std::filesystem::create_directories(dir_ / "config/speech-dispatcher");
  std::ofstream(dir_ / "config/speech-dispatcher/speechd.conf") << "DisableAutoSpawn\n";
  setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
  setenv("SPEECHD_ADDRESS", ("unix_socket:" + (dir_ / "nothing.sock").string()).c_str(), 1);
  engine_ = std::make_unique<SpeechdEngine>(reports_.Hooks(), 10s);
  ASSERT_TRUE(reports_.WaitLost());
  EXPECT_TRUE(reports_.lost()[0].starts_with("speech-dispatcher cannot be reached"))
      << reports_.lost()[0];
  unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace chtets::voice
