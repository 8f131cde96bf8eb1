#include "voice/narrator.h"

#include <gtest/gtest.h>

namespace chtets::voice {
namespace {

using std::chrono::milliseconds;

// Remembers what it was asked to say; the test reports the pieces done.
class FakeEngine : public SpeechEngine {
 public:
  std::vector<std::string> said;
  int cancels = 0;
  bool refuse = false;

  int Speak(const std::string& utf8) override {
    if (refuse) return 0;
    said.push_back(utf8);
    return static_cast<int>(said.size());
  }
  void Cancel() override { ++cancels; }
  void SetSpeed(const Speed& /*speed*/) override {}
};

class NarratorTest : public ::testing::Test {
 protected:
  using Strings = std::vector<std::string>;
  FakeEngine engine;
  Narrator narrator{engine};
  Narrator::TimePoint t0 = Narrator::TimePoint{} + std::chrono::hours(1);
};

TEST_F(NarratorTest, SaysThePiecesInOrderWithThePausesBetween) {
  narrator.Start("раз {wait 5} два", t0);
  EXPECT_EQ(engine.said, Strings{"раз"});
  EXPECT_FALSE(narrator.PauseEnd());

  narrator.OnPieceDone(1, t0 + milliseconds(800));
  EXPECT_EQ(narrator.PauseEnd(), t0 + milliseconds(1300));
  narrator.OnTime(t0 + milliseconds(1299));
  EXPECT_EQ(engine.said, Strings{"раз"});
  narrator.OnTime(t0 + milliseconds(1300));
  EXPECT_EQ(engine.said, (Strings{"раз", "два"}));

  narrator.OnPieceDone(2, t0 + milliseconds(2000));
  EXPECT_FALSE(narrator.Busy());
}

TEST_F(NarratorTest, APressCutsTheSpeechAndStartsOver) {
  narrator.Start("раз {wait 5} два", t0);
  narrator.Start("три", t0 + milliseconds(100));
  EXPECT_EQ(engine.cancels, 2);
  EXPECT_EQ(engine.said, (Strings{"раз", "три"}));

  // The cut piece may still be reported; the old text must not go on.
  narrator.OnPieceDone(1, t0 + milliseconds(200));
  EXPECT_EQ(engine.said, (Strings{"раз", "три"}));
  EXPECT_TRUE(narrator.Busy());
  narrator.OnPieceDone(2, t0 + milliseconds(900));
  EXPECT_FALSE(narrator.Busy());
}

TEST_F(NarratorTest, APressCutsAPause) {
  narrator.Start("раз {wait 50} два", t0);
  narrator.OnPieceDone(1, t0);
  ASSERT_TRUE(narrator.PauseEnd());
  narrator.Start("три", t0 + milliseconds(100));
  narrator.OnPieceDone(2, t0 + milliseconds(200));
  narrator.OnTime(t0 + milliseconds(10000));
  EXPECT_EQ(engine.said, (Strings{"раз", "три"}));
  EXPECT_FALSE(narrator.Busy());
}

TEST_F(NarratorTest, ATextWithNothingToSayOnlyEndsTheSpeech) {
  for (const char* silence : {" ", "", " . ", "{pitch 3}"}) {
    narrator.Start("раз два", t0);
    const size_t said = engine.said.size();
    const int cancels = engine.cancels;
    narrator.Start(silence, t0 + milliseconds(10));
    EXPECT_EQ(engine.cancels, cancels + 1) << '"' << silence << '"';
    EXPECT_FALSE(narrator.Busy()) << '"' << silence << '"';
    narrator.OnPieceDone(static_cast<int>(said), t0 + milliseconds(20));
    EXPECT_EQ(engine.said.size(), said) << '"' << silence << '"';
  }
}

TEST_F(NarratorTest, APieceTheEngineRefusesDropsTheRestAndTheNextPressWorks) {
  engine.refuse = true;
  narrator.Start("раз {wait 1} два", t0);
  EXPECT_FALSE(narrator.Busy());
  narrator.OnTime(t0 + milliseconds(500));
  EXPECT_TRUE(engine.said.empty());

  engine.refuse = false;
  narrator.Start("три", t0 + milliseconds(600));
  EXPECT_EQ(engine.said, Strings{"три"});
}

TEST_F(NarratorTest, StopEndsEverything) {
  narrator.Start("раз {wait 1} два", t0);
  narrator.Stop();
  narrator.OnPieceDone(1, t0);
  narrator.OnTime(t0 + milliseconds(500));
  EXPECT_EQ(engine.said, Strings{"раз"});
  EXPECT_FALSE(narrator.Busy());
}

}  // namespace
}  // namespace chtets::voice
