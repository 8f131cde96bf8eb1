/*
 * Checks that a ready phrase is recognised only when it is the whole text, and that taking such
 * phrases out of a log leaves the rest correctly numbered. Each sample log is written as tabbed
 * strings, which Lines cuts into fields, and the outcome is compared with a log built the same
 * way. One test holds phrases that must go, the other phrases that must stay.
 */
#include "support/voice_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace chtets::testing {
namespace {

// Keeps empty fields, so a line ending in a tab gets an empty last field: "end\t1\t1.7" gives
// three fields, "end\t1\t" also three.
std::vector<LogLine> Lines(const std::vector<std::string>& tabbed) {
  std::vector<LogLine> log;
  for (const std::string& line : tabbed) {
    LogLine fields;
    size_t from = 0;
    for (size_t tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1) {
      fields.push_back(line.substr(from, tab - from));
    }
    // The rest after the last tab is a field too; a line with no tab becomes one field.
    fields.push_back(line.substr(from));
    log.push_back(fields);
  }
  return log;
}

TEST(ReadyPhraseTextTest, OnlyTheWholePhraseIsOne) {
  EXPECT_TRUE(IsReadyPhrase("Чтец. Каштанка, страница 1 из 16"));
  EXPECT_TRUE(IsReadyPhrase(" Чтец. book, страница 12 из 41 "));
  EXPECT_FALSE(IsReadyPhrase("чтец. book страница 1 из 2. кончается точкой вот здесь."));
  EXPECT_FALSE(IsReadyPhrase("Чтец. book, страница 1 из 2. Первая строка"));
  EXPECT_FALSE(IsReadyPhrase("страница 1 из 2, 0 %"));
}

// Two readers in turn, each saying it is ready first; the log reads as if
// neither had, the later texts and pieces counted from 1 for each reader.
TEST(WithoutReadyPhrasesTest, LeavesOutEachPhraseSaidWholeAndClosesTheGap) {
  // Text ids start again at 1 on the second link, while the piece ids in the say lines run on
  // through both: 1, 2, 3, 4.
  const std::vector<LogLine> log = Lines({
      "ready\t1.0",
      "link\t1.1\t1\tup",
      "link\t1.2\t1\tanswer\t1",
      "text\t1.2\t40",
      "say\t1\t1.2\t0.5\tЧтец. book, страница 1 из 2",
      "word\t1\t1\t4\t1.3",
      "end\t1\t1.7",
      "link\t2.0\t1\tspeak\t2",
      "text\t2.0\t300",
      "say\t2\t2.0\t3.0\tпервая страница",
      "word\t2\t1\t6\t2.1",
      "end\t2\t5.0",
      "link\t6.0\t1\tdown\tclosed",
      "link\t7.0\t2\tup",
      "link\t7.1\t2\tanswer\t1",
      "text\t7.1\t40",
      "say\t3\t7.1\t0.5\tЧтец. book, страница 2 из 2",
      "end\t1\t7.6",
      "link\t8.0\t2\tspeak\t2",
      "text\t8.0\t300",
      "say\t4\t8.0\t3.0\tвторая страница",
      "cutoff\t2\t9.0",
  });
  const std::vector<LogLine> rest = WithoutReadyPhrases(log);
  EXPECT_EQ(ReadyPhrasesSaid(log), 2u);
  // Each link has lost one text, so text 2 becomes 1 on both. Pieces 1 and 3 are gone, so piece 2
  // becomes 1 and piece 4 becomes 2.
  EXPECT_EQ(rest, Lines({
                      "ready\t1.0",
                      "link\t1.1\t1\tup",
                      "link\t2.0\t1\tspeak\t1",
                      "text\t2.0\t300",
                      "say\t1\t2.0\t3.0\tпервая страница",
                      "word\t1\t1\t6\t2.1",
                      "end\t1\t5.0",
                      "link\t6.0\t1\tdown\tclosed",
                      "link\t7.0\t2\tup",
                      "link\t8.0\t2\tspeak\t1",
                      "text\t8.0\t300",
                      "say\t2\t8.0\t3.0\tвторая страница",
                      "cutoff\t1\t9.0",
                  }));
}

// A phrase cut by the page, or said into it, is what a test must see.
TEST(WithoutReadyPhrasesTest, KeepsAPhraseCutOrSaidIntoAPage) {
  // The phrase finishes with a cutoff line instead of an end line, so it was not said to its end.
  const std::vector<LogLine> cut = Lines({
      "link\t1.2\t1\tanswer\t1",
      "text\t1.2\t40",
      "say\t1\t1.2\t0.5\tЧтец. book, страница 1 из 2",
      "link\t1.3\t1\tspeak\t2",
      "cutoff\t1\t1.3",
      "text\t1.3\t300",
  });
  EXPECT_EQ(WithoutReadyPhrases(cut), cut);
  EXPECT_EQ(ReadyPhrasesSaid(cut), 0u);
  // Here there is an end line, but the piece goes on into the page's first sentence, so its text
  // is no ready phrase.
  const std::vector<LogLine> spliced = Lines({
      "link\t1.2\t1\tspeak\t1",
      "text\t1.2\t90",
      "say\t1\t1.2\t2.0\tчтец. book страница 1 из 2. первая строка",
      "end\t1\t3.2",
  });
  EXPECT_EQ(WithoutReadyPhrases(spliced), spliced);
}

}  // namespace
}  // namespace chtets::testing
