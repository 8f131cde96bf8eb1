// Where the words of a speech text came from in the page text, and the speech
// link that sends them over the voice link.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/fakes.h"
#include "speech/cp1251_text.h"
#include "speech/speak_page_text.h"

namespace chtets {
namespace {

using testing::FakeWorld;
using testing::W;

// One case: a page text, a word its speech must hold, and the offset the word's first character
// must lead back to. Offsets count CP1251 bytes, one per Cyrillic letter, and a line break counts
// as two.
struct OriginCase {
  const char* given;
  const char* word;  // a word of the speech text, as it is spoken
  int32_t from;      // where in the given text it comes from
  const char* why;
};

class SpeechOriginsTest : public ::testing::TestWithParam<OriginCase> {};

TEST_P(SpeechOriginsTest, AWordOfTheSpeechLeadsBackToItsPlaceInThePage) {
  FakeWorld w;
  // The table is 1-based, and ReplaceCount below says how many entries are in use. This
  // replacement contains its own find text; the scan goes on from the last character put in, so
  // the new "кот" is not matched again.
  w.st.ReplaceFrom[1] = W("кот");
  w.st.ReplaceTo[1] = W("большой кот");
  w.st.ReplaceFrom[2] = W("т . е .");  // as the speech text has it then
  w.st.ReplaceTo[2] = W("то есть");
  // The find text takes the space before the word along, so the deletion leaves just the space
  // after it.
  w.st.ReplaceFrom[3] = W(" эх");
  w.st.ReplaceTo[3] = "";
  w.st.ReplaceCount = 3;
  const SpeechText speech = MakeSpeechText(w.st, W(GetParam().given));
  ASSERT_EQ(speech.origins.size(), speech.text.size());
  // The space put in front of the text lets a word at its very start match too. It also shifts
  // everything by one, so the position of the matched space in the longer string is the position
  // of the word's first letter in speech.text, and of its entry in origins. Only the start of the
  // word is bounded; its end is not checked.
  const size_t at = (" " + speech.text).find(" " + W(GetParam().word));
  ASSERT_NE(at, std::string::npos) << Cp1251ToUtf8(speech.text);
  EXPECT_EQ(speech.origins[at], GetParam().from) << GetParam().why;
}

INSTANTIATE_TEST_SUITE_P(
    Words, SpeechOriginsTest,
    ::testing::Values(
        OriginCase{"Глава 1.", "1", 6, "a digit after a word"},
        OriginCase{"Один\r\nДва", "два", 6, "after a line break"},
        OriginCase{"Один\r\n\r\nДва", "два", 8, "after a sentence end made of an empty line"},
        OriginCase{"«Да», — сказал он.", "сказал", 8, "after dropped quotes and a dash"},
        OriginCase{"Было 50%", "процентов", 7, "a word the percent sign became"},
        OriginCase{"Шли в м е с т е домой", "вместе", 4, "letters spaced out, joined"},
        OriginCase{"Мой кот спит", "большой", 4, "a replacement that adds a word"},
        OriginCase{"Мой кот спит", "кот", 4, "the replaced word itself"},
        OriginCase{"Мой кот спит", "спит", 8, "a word after a replacement"},
        OriginCase{"Там, т. е. здесь", "есть", 5, "a replacement of marks and letters"},
        OriginCase{"Там, т. е. здесь", "здесь", 11, "after that replacement"},
        OriginCase{"Ну эх и всё", "и", 6, "after a deletion"}));

// Characters the page never had, such as the opening space or the letters of "процентов", need an
// origin inside the page too, or a caller indexing the page by it would run past the end. Origins
// may repeat, since several spoken characters can come from one written character, but they must
// not go backwards.
TEST(SpeechOriginsTest, EveryOriginLiesInTheGivenText) {
  FakeWorld w;
  const std::string given = W("Он сказал:\r\n«Да!..» 10% и т. д.\r\n\r\nК о н е ц…");
  const SpeechText speech = MakeSpeechText(w.st, given);
  ASSERT_EQ(speech.origins.size(), speech.text.size());
  for (size_t i = 0; i < speech.origins.size(); ++i) {
    EXPECT_GE(speech.origins[i], 0);
    EXPECT_LT(speech.origins[i], static_cast<int32_t>(given.size()));
    if (i > 0) {
      EXPECT_GE(speech.origins[i], speech.origins[i - 1]) << "in order at " << i;
    }
  }
}

// Words the reading rules wrote out lead back to the number, numeral or
// abbreviation they stand for, so the highlight and the place heard stay on it.
TEST(SpeechOriginsTest, WrittenOutWordsLeadBackToWhatTheyStandFor) {
  // Every word made from a number leads to the number's first digit: "пятом" gives 2, where 1995
  // begins, not 5, where its last digit stands.
  const struct {
    const char* given;
    const char* word;
    int32_t from;
  } kCases[] = {
      {"В 1995 году пели", "тысяча", 2},  {"В 1995 году пели", "пятом", 2},
      {"В 1995 году пели", "году", 7},    {"В 1995 году пели", "пели", 12},
      {"Глава XIX. Бал", "девятнадцатая", 6}, {"Глава XIX. Бал", "бал", 11},
      {"Он, т. е. я", "есть", 4},          {"Он, т. е. я", "я", 10},
      {"Шли 5 км пути", "километров", 6},  {"Шли 5 км пути", "пути", 9},
      {"В 1812 г. был", "году", 7},        {"В 1812 г. был", "был", 10},
  };
  for (const auto& c : kCases) {
    FakeWorld w;
    // No replacement pairs are set and AsWritten is left alone, so the words come from the reading
    // rules.
    const SpeechText speech = MakeSpeechText(w.st, W(c.given));
    ASSERT_EQ(speech.origins.size(), speech.text.size());
    const size_t at = (" " + speech.text).find(" " + W(c.word));
    ASSERT_NE(at, std::string::npos) << Cp1251ToUtf8(speech.text);
    EXPECT_EQ(speech.origins[at], c.from) << c.given << ": " << c.word;
    for (size_t i = 1; i < speech.origins.size(); ++i)
      ASSERT_GE(speech.origins[i], speech.origins[i - 1]) << c.given << " at " << i;
  }
}

// Speak takes CP1251 and returns a growing positive id when the text went over the link. Silence
// sends a stop and ends the following, which FollowedId shows as 0.
TEST(SpeechLinkTest, WithTheLinkUpTextsGoOverItAndTheClipboardKeepsItsText) {
  FakeWorld w;
  w.clipboard.text = "mine";
  w.voice.SetUp(true);
  const int64_t first = w.speech.Speak(W("привет"));
  const int64_t second = w.speech.Speak(W("ещё раз"));
  w.speech.Silence();
  ASSERT_EQ(w.voice.sent.size(), 3u);
  EXPECT_EQ(w.voice.sent[0].kind, link::Kind::kSpeak);
  EXPECT_EQ(w.voice.sent[0].text, "привет");  // UTF-8 on the link
  EXPECT_EQ(w.voice.sent[1].text, "ещё раз");
  EXPECT_GT(first, 0);
  EXPECT_GT(second, first);
  EXPECT_EQ(w.voice.sent[2].kind, link::Kind::kStop);
  EXPECT_EQ(w.speech.FollowedId(), 0);
  EXPECT_EQ(w.clipboard.text, "mine");
  EXPECT_EQ(w.keys.presses, 0);

  // Without the link the text goes by clipboard and key press, still in CP1251. The returned 0
  // means that no reports can be matched to it.
  w.voice.SetUp(false);
  EXPECT_EQ(w.speech.Speak(W("снова")), 0);
  EXPECT_EQ(w.keys.heard, std::vector<std::string>{W("снова")});
}

TEST(SpeechLinkTest, OnlyReportsOnTheTextBeingSaidComeThrough) {
  FakeWorld w;
  std::vector<link::Message> got;
  w.speech.on_report = [&](const link::Message& m) { got.push_back(m); };
  w.voice.SetUp(true);
  // The second Speak takes over the following, so late reports on the first text are dropped, its
  // end included.
  const int64_t old_id = w.speech.Speak("a");
  const int64_t id = w.speech.Speak("b");
  w.voice.Report(link::Kind::kWord, old_id, 0, 1);
  w.voice.Report(link::Kind::kEnd, old_id);
  w.voice.Report(link::Kind::kWord, id, 1, 1);
  w.voice.Report(link::Kind::kCut, id);
  w.voice.Report(link::Kind::kEnd, id);  // after its cut: no longer said
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].kind, link::Kind::kWord);
  EXPECT_EQ(got[0].id, id);
  EXPECT_EQ(got[1].kind, link::Kind::kCut);
  EXPECT_EQ(w.speech.FollowedId(), 0);

  // Following does not resume when the link comes back: the report below carries an id that was
  // really given out, yet the count of reports stays at two.
  const int64_t next = w.speech.Speak("c");
  w.voice.SetUp(false);  // a lost link ends the following too
  EXPECT_EQ(w.speech.FollowedId(), 0);
  w.voice.SetUp(true);
  w.voice.Report(link::Kind::kEnd, next);
  EXPECT_EQ(got.size(), 2u);
}

}  // namespace
}  // namespace chtets
