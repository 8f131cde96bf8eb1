// The hashed word tables the reading rules look their words up in: found
// exactly as a scan of the list would find them, whatever the word's length.

#include "speech/word_table.h"

#include <gtest/gtest.h>

#include <string>

#include "support/cp1251_text.h"

namespace chtets::rules {
namespace {

using testing::Cp;

TEST(WordTableTest, FindsEachWordAndNothingElse) {
  // Lengths 1 to 12, words sharing their first eight letters, a word and its
  // prefixes and extensions.
  const WordTable words({"в", "во", "вов", "год", "года", "годам", "годами", "столетие",
                         "столетия", "университет", "университета", "консерватори", "ё"});
  const char* const kListed[] = {"в",        "во",          "вов",          "год",
                                 "года",     "годам",       "годами",       "столетие",
                                 "столетия", "университет", "университета", "консерватори",
                                 "ё"};
  for (int k = 0; k < static_cast<int>(std::size(kListed)); ++k)
    EXPECT_EQ(words.Find(Cp(kListed[k])), k) << kListed[k];
  for (const char* absent : {"", "г", "вв", "го", "годы", "годамии", "столети", "столетию",
                             "университ", "университеты", "университетам", "е", "V"}) {
    EXPECT_EQ(words.Find(Cp(absent)), -1) << absent;
  }
  EXPECT_EQ(WordTable().Find(Cp("в")), -1);
}

TEST(WordTableTest, AWordListedTwiceKeepsItsFirstValue) {
  WordTable words;
  words.Add({"на", "за"}, 3).Add({"за", "под"}, 4);
  EXPECT_EQ(words.Find(Cp("на")), 3);
  EXPECT_EQ(words.Find(Cp("за")), 3);
  EXPECT_EQ(words.Find(Cp("под")), 4);
}

}  // namespace
}  // namespace chtets::rules
