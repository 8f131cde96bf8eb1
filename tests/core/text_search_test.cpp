/*
 * Tests the search for the next place of a phrase in a book's lines. Each case fills a LineStore,
 * folds the needle, searches on from a given place and checks whether it was found, whether the
 * search went round to the start, and where the match begins.
 */
#include "core/text_search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/line_store.h"
#include "core/win_text.h"

namespace chtets {
namespace {

using testing::Win;

struct SearchCase {
  const char* name;
  std::vector<std::string> lines;  // UTF-8
  TextPlace after;
  const char* needle;
  bool found;
  bool wrapped;
  TextPlace place;
};

class TextSearchTest : public ::testing::TestWithParam<SearchCase> {};

TEST_P(TextSearchTest, FindsTheNextPlace) {
  const SearchCase& c = GetParam();
  LineStore lines;
  for (size_t i = 0; i < c.lines.size(); ++i) lines.Set(static_cast<int32_t>(i + 1), Win(c.lines[i]));
  const SearchHit hit =
      FindNext(lines, static_cast<int32_t>(c.lines.size()), c.after, FoldedNeedle(Win(c.needle)));
  EXPECT_EQ(hit.found, c.found) << c.name;
  EXPECT_EQ(hit.wrapped, c.wrapped) << c.name;
  // Without a match the place means nothing and is not compared.
  if (c.found) {
    EXPECT_EQ(hit.place.line, c.place.line) << c.name;
    EXPECT_EQ(hit.place.character, c.place.character) << c.name;
  }
}

const std::vector<std::string> kBook = {"Ёлка стояла в лесу.", "   Под ёлкой лежал", "", "снег и ЁЖ.",
                                        "Ёж ушёл."};
// Characters count from 0 and include the indent: in "   Под ёлкой" three spaces and "Под " put
// the match at 7. A search that finds nothing has still wrapped, but an empty needle is not
// searched for at all.
const SearchCase kCases[] = {
    {"any case, ё as е", kBook, {0, 0}, "ЕЛКА", true, false, {1, 0}},
    {"after the place", kBook, {1, 0}, "елк", true, false, {2, 7}},
    {"across a line end, an indent and a blank line", kBook, {0, 0}, "лежал  снег", true, false, {2, 13}},
    {"across a line end in the needle", kBook, {0, 0}, "в\r\nлесу", true, false, {1, 12}},
    {"wraps to the start", kBook, {5, 0}, "ёлка", true, true, {1, 0}},
    {"wraps to the place itself", kBook, {5, 0}, "ёж ушёл", true, true, {5, 0}},
    {"nowhere", kBook, {2, 3}, "медведь", false, true, {}},
    {"an empty needle", kBook, {0, 0}, "  \r\n ", false, false, {}},
};
INSTANTIATE_TEST_SUITE_P(Books, TextSearchTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(TextSearchLimitsTest, ANeedleLongerThanTheBookIsNotFound) {
  LineStore lines;
  lines.Set(1, Win("короткая книга"));
  EXPECT_FALSE(FindNext(lines, 1, {0, 0}, FoldedNeedle(std::string(10000, 'a'))).found);
}

}  // namespace
}  // namespace chtets
