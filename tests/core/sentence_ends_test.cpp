/*
 * Checks the rules that find where sentences start and end, on text that Win converts from the
 * UTF-8 literals. The parameterized test strips the bars from a marked text, keeps their offsets,
 * and expects a walk forward and a walk backward to find the same ones. The plain tests then cover
 * the line rules and the question whether a page's first line begins a sentence, which looks at
 * the lines stored before it.
 */
#include "core/sentence_ends.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/line_store.h"
#include "core/win_text.h"

namespace chtets {
namespace {

using testing::Win;

constexpr size_t kNone = std::string::npos;

struct StartsCase {
  const char* name;
  // A page text in UTF-8, "|" before each character where a sentence starts.
  const char* marked;
  bool verse;
};

class SentenceStartsTest : public ::testing::TestWithParam<StartsCase> {};

// Both directions find exactly the marked starts.
TEST_P(SentenceStartsTest, FindsTheMarkedStarts) {
  const std::string marked = Win(GetParam().marked);
  std::string text;
  std::vector<size_t> expected;
  for (char c : marked) {
    if (c == '|') {
      // The offset counts only the characters kept so far, so it is the index of the next one: "Он
      // ушёл. |Она" gives 9.
      expected.push_back(text.size());
    } else {
      text += c;
    }
  }
  const bool verse = GetParam().verse;
  std::vector<size_t> forward;
  // Each call starts from the last start found, so NextSentenceStart has to return a later one or
  // this loop would not end.
  for (size_t k = NextSentenceStart(text, 0, verse); k != kNone; k = NextSentenceStart(text, k, verse)) {
    forward.push_back(k);
  }
  EXPECT_EQ(forward, expected) << GetParam().name;
  std::vector<size_t> backward;
  // This search includes the position it is given, so k - 1 steps past the start just found. The
  // test for k > 0 keeps k - 1 from wrapping around and leaves out the start of the text, which no
  // case marks.
  for (size_t k = SentenceStartAtOrBefore(text, text.size(), verse); k != kNone && k > 0;
       k = SentenceStartAtOrBefore(text, k - 1, verse)) {
    backward.insert(backward.begin(), k);
  }
  EXPECT_EQ(backward, expected) << GetParam().name;
}

const StartsCase kStartsCases[] = {
    {"marks inside a line", "Он ушёл. |Она осталась! |Кто там? |Никто… |Тишина.", false},
    {"a line end, as a page joins lines",
     "Первая кончается здесь. \r\n|Вторая идёт \r\nдальше по строке. \r\n|Третья.", false},
    {"an abbreviation inside a line", "Он читал, т. е. слушал книгу. |Потом спал.", false},
    {"an abbreviation at a line end ends it as it ends a page",
     "Он читал, т. е. \r\n|слушал.", false},
    {"numbers and marks with no space after them", "Пи равно 3.14, а e — 2.71! |Да.", false},
    {"verse: every line end", "Мороз и солнце; \r\n|день чудесный! \r\n|Ещё ты дремлешь", true},
    {"verse pauses between lines are skipped",
     "Мороз и солнце; {wait 1} \r\n|день чудесный! {wait 1} \r\n|Ещё", true},
    {"prose pauses after a mark", "Конец. {wait 1} \r\n|Начало", false},
    {"nothing to find", "одни слова без конца", false},
};
// A gtest name may hold only letters, digits and underscores, so the index names the case and its
// own words appear in the failure message.
INSTANTIATE_TEST_SUITE_P(Rules, SentenceStartsTest, ::testing::ValuesIn(kStartsCases),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(SentenceEndsTest, LineRulesLookAtTheLastMark) {
  EXPECT_TRUE(EndsSentence(Win("Конец. \r\n")));
  EXPECT_TRUE(EndsSentence(Win("Неужели?")));
  EXPECT_TRUE(EndsSentence(Win("И так далее…")));
  EXPECT_FALSE(EndsSentence(Win("и дальше, ")));
  EXPECT_FALSE(EndsSentence("   "));
  // Pages end where they always have: an ellipsis ends a sentence, not a page.
  EXPECT_TRUE(EndsPageLine(Win("Конец. \r\n")));
  EXPECT_TRUE(EndsPageLine(Win("Неужели!")));
  EXPECT_FALSE(EndsPageLine(Win("И так далее…")));
  EXPECT_FALSE(EndsPageLine("   "));
}

// A page's first line begins a sentence when the last line with text before
// it ends one; blank lines between them do not count.
TEST(SentenceEndsTest, BeginsAtLineLooksPastBlankLines) {
  LineStore lines;
  lines.Set(1, Win("Кончилось."));
  lines.Set(2, "   ");
  lines.Set(3, Win("Началось и"));
  lines.Set(4, Win("продолжилось."));
  EXPECT_TRUE(SentenceBeginsAtLine(lines, 1, false));
  EXPECT_TRUE(SentenceBeginsAtLine(lines, 3, false));
  EXPECT_FALSE(SentenceBeginsAtLine(lines, 4, false));
  EXPECT_TRUE(SentenceBeginsAtLine(lines, 4, true));
}

}  // namespace
}  // namespace chtets
