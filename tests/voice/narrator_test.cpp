/*
 * Drives a Narrator by hand, with a fake engine that records what it is told to say and a listener
 * that records each report as a string. The tests hand in every moment and every engine report
 * themselves, so no clock runs and nothing is really spoken. A text goes from Start through
 * OnPieceDone, which begins a pause or ends the text, to OnTime, which ends a pause. Engine pieces
 * are numbered from 1 across texts, while reports carry the number of the text.
 */
#include "voice/narrator.h"

#include <gtest/gtest.h>

#include <string>

#include "fake_engine.h"

namespace chtets::voice {
namespace {

using std::chrono::milliseconds;
using Strings = std::vector<std::string>;

// What the narrator told, one string per report.
class Reports : public Narrator::Listener {
 public:
  Strings heard;

  void WordBegun(int64_t text, size_t offset, size_t length) override {
    heard.push_back("word " + std::to_string(text) + " " + std::to_string(offset) + " " +
                    std::to_string(length));
  }
  void TextEnded(int64_t text) override { heard.push_back("end " + std::to_string(text)); }
  void TextCut(int64_t text) override { heard.push_back("cut " + std::to_string(text)); }
};

// The narrator is built on the engine and the reports, so it has to be declared after both.
class NarratorTest : public ::testing::Test {
 protected:
  FakeEngine engine;
  Reports reports;
  Narrator narrator{engine, reports};
  Narrator::TimePoint t0 = Narrator::TimePoint{} + std::chrono::hours(1);
};

TEST_F(NarratorTest, SaysThePiecesInOrderWithThePausesBetweenAndTellsTheEnd) {
  narrator.Start(7, "раз {wait 5} два", t0);
  EXPECT_EQ(engine.said, Strings{"раз"});
  EXPECT_FALSE(narrator.PauseEnd());

  narrator.OnPieceDone(1, t0 + milliseconds(800));
  // The pause runs from the end of the piece and not from the start of the text: 800 plus five
  // tenths of a second is 1300. One millisecond earlier nothing may be said.
  EXPECT_EQ(narrator.PauseEnd(), t0 + milliseconds(1300));
  narrator.OnTime(t0 + milliseconds(1299));
  EXPECT_EQ(engine.said, Strings{"раз"});
  narrator.OnTime(t0 + milliseconds(1300));
  EXPECT_EQ(engine.said, (Strings{"раз", "два"}));
  EXPECT_TRUE(reports.heard.empty());

  narrator.OnPieceDone(2, t0 + milliseconds(2000));
  EXPECT_FALSE(narrator.Current());
  EXPECT_EQ(reports.heard, Strings{"end 7"});
}

TEST_F(NarratorTest, ANewTextCutsTheSpeechAndStartsOver) {
  narrator.Start(1, "раз {wait 5} два", t0);
  narrator.Start(2, "три", t0 + milliseconds(100));
  // Every Start cancels the engine, even the first one, which has nothing to cut.
  EXPECT_EQ(engine.cancels, 2);
  EXPECT_EQ(engine.said, (Strings{"раз", "три"}));
  EXPECT_EQ(reports.heard, Strings{"cut 1"});

  // The cut piece may still be reported; the old text must not go on.
  narrator.OnWord(1, 0, 3);
  narrator.OnPieceDone(1, t0 + milliseconds(200));
  EXPECT_EQ(engine.said, (Strings{"раз", "три"}));
  EXPECT_EQ(narrator.Current(), 2);
  narrator.OnPieceDone(2, t0 + milliseconds(900));
  EXPECT_EQ(reports.heard, (Strings{"cut 1", "end 2"}));
}

TEST_F(NarratorTest, ANewTextCutsAPause) {
  narrator.Start(1, "раз {wait 50} два", t0);
  narrator.OnPieceDone(1, t0);
  ASSERT_TRUE(narrator.PauseEnd());
  narrator.Start(2, "три", t0 + milliseconds(100));
  narrator.OnPieceDone(2, t0 + milliseconds(200));
  // The old pause would have ended at 5000, so by this time два would have been said if the new
  // text had not dropped it.
  narrator.OnTime(t0 + milliseconds(10000));
  EXPECT_EQ(engine.said, (Strings{"раз", "три"}));
  EXPECT_EQ(reports.heard, (Strings{"cut 1", "end 2"}));
}

TEST_F(NarratorTest, ATextWithNothingToSayEndsTheSpeechAndItselfAtOnce) {
  int64_t id = 0;
  for (const char* silence : {" ", "", " . ", "{pitch 3}"}) {
    reports.heard.clear();
    narrator.Start(++id, "раз два", t0);
    // Taken between the two starts, this is also the number of the piece being cut, as pieces
    // count up from 1 over all rounds.
    const size_t said = engine.said.size();
    narrator.Start(++id, silence, t0 + milliseconds(10));
    EXPECT_FALSE(narrator.Current()) << '"' << silence << '"';
    narrator.OnPieceDone(static_cast<int>(said), t0 + milliseconds(20));
    EXPECT_EQ(engine.said.size(), said) << '"' << silence << '"';
    // The silent text ends and is not cut, and the cut of the one before it is told first: in the
    // first round cut 1, then end 2.
    EXPECT_EQ(reports.heard,
              (Strings{"cut " + std::to_string(id - 1), "end " + std::to_string(id)}))
        << '"' << silence << '"';
  }
}

TEST_F(NarratorTest, APieceTheEngineRefusesCutsTheTextAndTheNextOneWorks) {
  engine.refuse = true;
  narrator.Start(1, "раз {wait 1} два", t0);
  // The refusal is handled inside Start, so the text is already gone when it returns and no pause
  // is left to bring up its second piece.
  EXPECT_FALSE(narrator.Current());
  narrator.OnTime(t0 + milliseconds(500));
  EXPECT_TRUE(engine.said.empty());
  EXPECT_EQ(reports.heard, Strings{"cut 1"});

  engine.refuse = false;
  narrator.Start(2, "три", t0 + milliseconds(600));
  EXPECT_EQ(engine.said, Strings{"три"});
}

TEST_F(NarratorTest, StopCutsTheTextOnceAndNothingGoesOn) {
  narrator.Start(1, "раз {wait 1} два", t0);
  narrator.Stop();
  // With no text left, a second stop reports nothing.
  narrator.Stop();
  // A late report on the cut piece must not start the pause, or два would follow at 100
  // milliseconds.
  narrator.OnPieceDone(1, t0);
  narrator.OnTime(t0 + milliseconds(500));
  EXPECT_EQ(engine.said, Strings{"раз"});
  EXPECT_FALSE(narrator.Current());
  EXPECT_EQ(reports.heard, Strings{"cut 1"});
}

// Word reports counted in the engine's piece come out as places in the whole
// text: past the spaces trimmed, the pauses and the commands dropped.
TEST_F(NarratorTest, WordsAreToldAtTheirPlaceInTheWholeText) {
  //                 0         1         2
  //                 0123456789012345678901234567
  narrator.Start(5, "  раз {wait 5} два{x}три", t0);
  narrator.OnWord(1, 0, 3);
  narrator.OnPieceDone(1, t0);
  narrator.OnTime(t0 + milliseconds(500));
  ASSERT_EQ(engine.said.back(), "дватри");
  narrator.OnWord(2, 0, 3);
  // Character 3 of the joined piece is the first of три. In the whole text {x} lies between, so
  // the place is 15 plus 3 plus the 3 characters of the command, 21.
  narrator.OnWord(2, 3, 3);
  narrator.OnPieceDone(2, t0 + milliseconds(900));
  EXPECT_EQ(reports.heard, (Strings{"word 5 2 3", "word 5 15 3", "word 5 21 3", "end 5"}));
}

}  // namespace
}  // namespace chtets::voice
