#include "speech/speak_page_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/cp1251.h"
#include "fakes/fakes.h"
#include "support/cp1251_text.h"

namespace chtets {
namespace {

using testing::FakeWorld;
using testing::Cp;

// The given text of the worked example: three lines, the last one empty,
// then a fourth without a line end.
const char* const kExample = "Глава 1.\r\nОн сказал: «Да, это я»\r\n\r\nи ушёл… Было 50%";
const char* const kExampleSpeech = " глава 1. он сказал: да это я. и ушёл. было 50 процентов ";

// These tests hold the speech text as written; the reading rules have tests
// of their own.
void UseDefaultTimings(ReaderState& st) {
  st.AsWritten = kTrue;
  st.SecPerLetter = 0.0328f;
  st.SecPerDigit = 0.25f;
  st.SecPerPunct = 0.1595f;
  st.SecPerSpace = 0.0087f;
  st.PageMul = 1.034f;
  st.PageAdd = 0.5f;
}

// The float sum of costs in the order the speech program meets them: L a
// letter, D a digit, P a mark, S a space.
float SumInOrder(const ReaderState& st, const std::string& costs) {
  float sum = 0;
  for (char c : costs) {
    sum += c == 'L'   ? st.SecPerLetter
           : c == 'D' ? st.SecPerDigit
           : c == 'P' ? st.SecPerPunct
                      : st.SecPerSpace;
  }
  return sum;
}

TEST(SpeakPageTextTest, WorkedExampleIsSpokenAndTimedExactly) {
  FakeWorld w;
  UseDefaultTimings(w.st);
  w.st.LineCount = 1000;
  w.st.CurLine = 10;
  const std::string given = Cp(kExample);
  ASSERT_EQ(given.size(), 52u);

  SpeakPageText(w.st, given);

  EXPECT_EQ(Cp1251ToUtf8(w.clipboard.text), kExampleSpeech);
  // " глава 1. он сказал: да это я. и ушёл. было 50 процентов ", costed
  // character by character; a space after a mark is free.
  const std::string costs = "SLLLLLSDPLLSLLLLLLPLLSLLLSLPLSLLLLPLLLLSDDSLLLLLLLLLS";
  ASSERT_EQ(std::count(costs.begin(), costs.end(), 'L'), 37);
  ASSERT_EQ(std::count(costs.begin(), costs.end(), 'D'), 3);
  ASSERT_EQ(std::count(costs.begin(), costs.end(), 'P'), 4);
  ASSERT_EQ(std::count(costs.begin(), costs.end(), 'S'), 9);
  const float seconds = static_cast<float>(
      static_cast<double>(SumInOrder(w.st, costs)) * w.st.PageMul + w.st.PageAdd);
  EXPECT_EQ(w.st.PageSeconds, seconds);
  EXPECT_EQ(w.st.CaretSpeed, 52.0f / seconds);
  EXPECT_EQ(w.keys.heard, std::vector<std::string>{w.clipboard.text});
  EXPECT_EQ(w.form.text1_focus_count, 1);
}

TEST(SpeakPageTextTest, LastPagesGetTwoSecondsMore) {
  ReaderState st;
  UseDefaultTimings(st);
  st.LineCount = 1000;
  const float far = MakeSpeechText(st, Cp(kExample)).seconds;
  struct Case {
    int32_t lines_to_go;
    float extra;
  };
  for (Case c : {Case{49, 2}, Case{50, 0}, Case{-49, 2}, Case{-50, 0}, Case{0, 2}}) {
    st.CurLine = st.LineCount - c.lines_to_go;
    EXPECT_EQ(MakeSpeechText(st, Cp(kExample)).seconds, far + c.extra)
        << c.lines_to_go << " lines to go";
  }
}

// With a letter costing 1, a digit 10, a mark 100 and a space 1000 the time
// spells out how many of each the count found.
struct SpeechCase {
  const char* given;
  const char* speech;
  float counted;
};

class SpeechTextCases : public ::testing::TestWithParam<SpeechCase> {};

TEST_P(SpeechTextCases, SpeechTextAndCount) {
  const SpeechCase& c = GetParam();
  ReaderState st;
  st.AsWritten = kTrue;
  st.SecPerLetter = 1;
  st.SecPerDigit = 10;
  st.SecPerPunct = 100;
  st.SecPerSpace = 1000;
  st.PageMul = 1;
  st.LineCount = 1000;
  const SpeechText s = MakeSpeechText(st, Cp(c.given));
  EXPECT_TRUE(s.sent);
  EXPECT_EQ(Cp1251ToUtf8(s.text), c.speech);
  EXPECT_EQ(s.seconds, c.counted);
}

const SpeechCase kSpeechCases[] = {
    // Three periods: the second pair after a closed-up mark is skipped,
    // and the run costs one mark; the space opening the text is free
    // because the text ended on a mark.
    SpeechCase{"Конец...", " конец. .. ", 5 + 100},
    SpeechCase{"Да?!", " да? ! ", 2 + 100},
    // Commas and hyphens are spaces.
    SpeechCase{"3,14 и 1-2", " 3 14 и 1 2", 1 + 50 + 5000},
    // A run of separators is one space, even with a quote in it, which
    // stands as written; a separator first goes with the space opening
    // the text.
    SpeechCase{"Он,  'да'  - нет", " он 'да' нет", 7 + 3000},
    SpeechCase{"слово ,' , слово", " слово 'слово", 10 + 2000},
    SpeechCase{"  , а", " а", 1 + 1000},
    // Sentence marks among words and separators, after a quote and first.
    SpeechCase{"Да , . нет!? 'а' ; б", " да. нет! ? 'а'; б", 7 + 300 + 1000},
    SpeechCase{"он ' . и", " он '. и", 3 + 100 + 2000},
    SpeechCase{"он ' * и", " он ' * и", 3 + 2000},
    SpeechCase{"1.5 км;да", " 1. 5 км; да", 4 + 20 + 200 + 2000},
    SpeechCase{"  ?а", "? а", 1 + 100},
    // Letter-spaced words close up; Latin ones do not.
    SpeechCase{"в м е с т е.", " вместе. ", 6 + 100},
    SpeechCase{"к о т ", " кот ", 3 + 1000},
    SpeechCase{"и в дом", " ив дом", 5 + 2000},
    SpeechCase{"a b c", " a b c", 3 + 3000},
    // A pause command passes; its letters and digit are counted.
    SpeechCase{"строка {wait 1}\r\n", " строка {wait 1} ", 10 + 10 + 4000},
    SpeechCase{"ПРИВЕТ Мир ABC Ёж", " привет мир abc ёж", 14 + 4000},
    // One line break is a space, also after a mark; an empty line ends a
    // sentence.
    SpeechCase{"Конец.\r\nДалее", " конец. далее", 10 + 100 + 1000},
    SpeechCase{"слово\r\nещё", " слово ещё", 8 + 2000},
    SpeechCase{"один\r\n\r\nдва", " один. два", 7 + 100 + 1000},
    SpeechCase{"один\r\n  ()\r\nдва", " один. два", 7 + 100 + 1000},
    SpeechCase{"50%", " 50 процентов ", 9 + 20 + 3000},
    SpeechCase{"а…б", " а. б", 2 + 100 + 1000},
    // Nothing to speak: the text of one space, silence.
    SpeechCase{" ", " ", 0},
    SpeechCase{"()[]—\t«»", " ", 0},
    SpeechCase{"\r\n\r\n\r\n", " ", 0},
};
INSTANTIATE_TEST_SUITE_P(Cases, SpeechTextCases, ::testing::ValuesIn(kSpeechCases));

// In a structured book a note's mark is not said; other brackets are, and a
// text file's marks stay as they are.
TEST(SpeakPageTextTest, NoteMarksOfStructuredBooksAreNotSaid) {
  const struct {
    int16_t kind;
    const char* given;
    const char* speech;
  } cases[] = {
      {kBookFb2, "сказал[1] ему[*].", " сказал ему. "},
      {kBookEpub, "[12345] [a1] [12]", " 12345 a1 "},
      {kBookText, "сказал[1] ему.", " сказал1 ему. "},
  };
  for (const auto& c : cases) {
    ReaderState st;
    st.BookKind = c.kind;
    st.PageMul = 1;
    EXPECT_EQ(Cp1251ToUtf8(MakeSpeechText(st, Cp(c.given)).text), c.speech) << c.given;
  }
}

TEST(SpeakPageTextTest, EmptyTextSendsNothingAndChangesNothing) {
  FakeWorld w;
  w.st.PageSeconds = 3;
  w.st.CaretSpeed = 7;
  SpeakPageText(w.st, "");
  EXPECT_EQ(w.keys.presses, 0);
  EXPECT_TRUE(w.clipboard.history.empty());
  EXPECT_EQ(w.st.PageSeconds, 3);
  EXPECT_EQ(w.st.CaretSpeed, 7);
}

TEST(SpeakPageTextTest, OneSpaceSilencesAndTakesPageAdd) {
  FakeWorld w;
  UseDefaultTimings(w.st);
  w.st.LineCount = 1000;
  SpeakPageText(w.st, " ");
  EXPECT_EQ(w.keys.heard, std::vector<std::string>{" "});
  EXPECT_EQ(w.st.PageSeconds, 0.5f);
  EXPECT_EQ(w.st.CaretSpeed, 2.0f);
}

TEST(SpeakPageTextTest, ZeroTimeKeepsCaretSpeed) {
  FakeWorld w;
  w.st.LineCount = 1000;  // PageMul and PageAdd 0, far from the end
  w.st.PageSeconds = 3;
  w.st.CaretSpeed = 7;
  SpeakPageText(w.st, Cp("Слово."));
  EXPECT_EQ(w.st.PageSeconds, 0);
  EXPECT_EQ(w.st.CaretSpeed, 7);
  EXPECT_EQ(Cp1251ToUtf8(w.clipboard.text), " слово. ");
  EXPECT_EQ(w.keys.presses, 1);
}

TEST(SpeakPageTextTest, NoKeepLeavesTheFocus) {
  FakeWorld w;
  w.form.SetCheckValue(Check::Check3, 1);
  SpeakPageText(w.st, Cp("Слово"));
  EXPECT_EQ(w.form.text1_focus_count, 0);
  EXPECT_EQ(w.keys.presses, 1);
  EXPECT_EQ(Cp1251ToUtf8(w.clipboard.text), " слово");
}

TEST(SpeakPageTextTest, RefusingClipboardStillPressesTheKey) {
  FakeWorld w;
  UseDefaultTimings(w.st);
  w.clipboard.refuse = true;
  SpeakPageText(w.st, Cp("Слово"));
  EXPECT_EQ(w.keys.presses, 1);
  EXPECT_EQ(w.form.text1_focus_count, 0);
  EXPECT_GT(w.st.PageSeconds, 0);
}

TEST(SpeakPageTextTest, ReplacementTableActsBeforeMarksCloseUp) {
  ReaderState st;
  st.ReplaceCount = 2;
  st.ReplaceFrom[1] = Cp(" т . е . ");
  st.ReplaceTo[1] = Cp(" то есть , ");
  st.ReplaceFrom[2] = Cp(" есть ");
  st.ReplaceTo[2] = Cp(" есть ");
  EXPECT_EQ(Cp1251ToUtf8(MakeSpeechText(st, Cp("Т.е. так")).text), " то есть, так");
}

TEST(SpeakPageTextTest, LongGivenTextIsSpokenWhole) {
  FakeWorld w;
  UseDefaultTimings(w.st);
  std::string given;
  while (given.size() < 70000) given += Cp("Слово, ещё слово. ");
  SpeakPageText(w.st, given);
  EXPECT_GT(w.clipboard.text.size(), 60000u);
  EXPECT_EQ(w.clipboard.text.substr(w.clipboard.text.size() - 8), Cp(" слово. "));
  EXPECT_EQ(w.st.CaretSpeed, static_cast<float>(given.size()) / w.st.PageSeconds);
}

}  // namespace
}  // namespace chtets
