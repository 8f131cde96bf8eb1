/*
 * Runs sample texts through MarkWords and compares both results, the SSML with its marks and the
 * list of word spans, which agree by position: the mark w1 belongs to words[1]. MarkIndex is then
 * checked as the way back from a name made by MarkName to its number.
 */
#include "voice/speechd_markup.h"

#include <gtest/gtest.h>

namespace chtets::voice {
namespace {

TEST(MarkWords, MarksEachRunBetweenWhiteSpaceAndCountsTheCharactersOfItsWord) {
  struct Case {
    std::string text, ssml;
    std::vector<WordSpan> words;
  };
  const std::string m0 = "<mark name=\"w0\"/>", m1 = "<mark name=\"w1\"/>";
  const std::string brk = "<break time=\"0ms\"/>";
  // Spans count characters of the plain text, not bytes or escaped output: the emoji, four bytes
  // in UTF-8, is {0, 1}, and "a<b>&c" has length 6. In the row of «Раз, два» the first mark stands
  // before the quote but its span starts at 1, and the lone dash gets no mark, so w2 is the word
  // at 13.
  for (const Case& c : std::vector<Case>{
           {"", "<speak></speak>", {}},
           {" \t\n", "<speak> \t\n</speak>", {}},
           {"да", "<speak>" + m0 + "да</speak>", {{0, 2}}},
           {"  ёж\r\nи\tуж ",
            "<speak>  " + m0 + "ёж\r\n" + m1 + "и\t<mark name=\"w2\"/>уж </speak>",
            {{2, 2}, {6, 1}, {8, 2}}},
           {"А.\xC2\xA0С. Пушкин",
            "<speak>" + m0 + "А.\xC2\xA0" + brk + m1 + "С. " + brk +
                "<mark name=\"w2\"/>Пушкин</speak>",
            {{0, 1}, {3, 1}, {6, 6}}},
           {"a<b>&c", "<speak>" + m0 + "a&lt;b&gt;&amp;c</speak>", {{0, 6}}},
           {"</speak><mark name=\"x\"/>",
            "<speak>" + m0 + "&lt;/speak&gt;&lt;mark " + m1 + "name=\"x\"/&gt;</speak>",
            {{2, 11}, {14, 7}}},
           {"«Раз, два» — пять…",
            "<speak>" + m0 + "«Раз, " + m1 + "два» — <mark name=\"w2\"/>пять…</speak>",
            {{1, 3}, {6, 3}, {13, 4}}},
           {"— ...", "<speak>— ...</speak>", {}},
           {"😀 €", "<speak>" + m0 + "😀 " + m1 + "€</speak>", {{0, 1}, {2, 1}}},
       }) {
    const MarkedText marked = MarkWords(c.text);
    EXPECT_EQ(marked.ssml, c.ssml) << c.text;
    EXPECT_EQ(marked.words, c.words) << c.text;
  }
}

TEST(MarkIndex, ReadsOnlyTheNamesMarkNameMakes) {
  EXPECT_EQ(MarkIndex(MarkName(0)), 0u);
  EXPECT_EQ(MarkIndex(MarkName(1234)), 1234u);
  for (const char* other : {"", "w", "w-1", "w1x", "x1", "__spd_mark", "w 1"}) {
    EXPECT_EQ(MarkIndex(other), std::nullopt) << other;
  }
}

}  // namespace
}  // namespace chtets::voice
