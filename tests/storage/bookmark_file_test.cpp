/*
 * Decodes bookmark bytes with DecodeBookmarks and compares what comes out with the places
 * expected. The bytes of the file are UTF-8 while a Bookmark holds its words in CP1251, so Decoded
 * converts them back before the table cases and the round trip through EncodeBookmarks are
 * compared. Random bytes then check only the ranges of whatever is decoded.
 */
#include "storage/bookmark_file.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "base/cp1251.h"

namespace chtets {
namespace {

struct Place {
  int32_t line;
  int32_t character;
  int share;
  std::string words;  // UTF-8
  // Lets whole vectors be compared, so the order of the places is checked as well as their fields.
  bool operator==(const Place&) const = default;
};

void PrintTo(const Place& p, std::ostream* os) {
  *os << "{" << p.line << ", " << p.character << ", " << p.share << ", " << p.words << "}";
}

std::vector<Place> Decoded(const std::string& bytes) {
  std::vector<Place> places;
  for (const Bookmark& b : DecodeBookmarks(bytes)) {
    places.push_back({b.line, b.character, b.share, Cp1251ToUtf8(b.words)});
  }
  return places;
}

struct DecodeCase {
  const char* name;
  std::string bytes;
  std::vector<Place> places;
};

class BookmarkDecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(BookmarkDecodeTest, ReadsAsFarAsSound) { EXPECT_EQ(Decoded(GetParam().bytes), GetParam().places); }

const DecodeCase kCases[] = {
    {"comments, CR LF, sorted, one of two at the same place",
     "# chtets bookmarks\r\n30\t5\t20\tпотом\r\n\r\n12\t0\t3\tсначала слова\n30\t5\t20\tещё раз\n",
     {{12, 0, 3, "сначала слова"}, {30, 5, 20, "потом"}}},
    {"stops at the first line that is not a bookmark",
     "12\t0\t3\tраз\nмусор\n40\t0\t9\tдва\n", {{12, 0, 3, "раз"}}},
    {"numbers out of range or not numbers",
     "0\t0\t0\tx\n", {}},
    {"a negative character", "5\t-1\t0\tx\n", {}},
    {"a share past 100", "5\t1\t101\tx\n", {}},
    {"a line past the store", "100001\t1\t1\tx\n", {}},
    {"a field missing", "5\t1\n", {}},
    {"cut short in the words", "5\t1\t2\tсло", {{5, 1, 2, "сло"}}},
    {"cut short in the numbers", "5\t1\t2\tраз\n7\t1", {{5, 1, 2, "раз"}}},
    {"empty words", "5\t1\t2\t\n", {{5, 1, 2, ""}}},
};
// Numbered because the case names hold spaces and commas, which GoogleTest does not take in a test
// name.
INSTANTIATE_TEST_SUITE_P(Files, BookmarkDecodeTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(BookmarkFileTest, EncodedBookmarksReadBackAndTabsInWordsBecomeSpaces) {
  const Bookmarks marks = {{3, 1, 0, Utf8ToCp1251("слово\tс табом")}, {90, 7, 88, Utf8ToCp1251("конец")}};
  const std::string bytes = EncodeBookmarks(marks);
  EXPECT_EQ(bytes.rfind("#", 0), 0u);
  EXPECT_EQ(Decoded(bytes), (std::vector<Place>{{3, 1, 0, "слово с табом"}, {90, 7, 88, "конец"}}));
}

TEST(BookmarkFileTest, RandomBytesNeverCrashAndGiveSoundBookmarks) {
  std::mt19937 random(7);
  for (int round = 0; round < 200; ++round) {
    std::string bytes(static_cast<size_t>(random() % 400), '\0');
    // About one byte in four is surely a digit, a tab or a line feed; evenly random bytes would
    // seldom form the numbers and tabs of a bookmark line.
    for (char& c : bytes) c = static_cast<char>(random() % 4 == 0 ? "0123456789\t\n"[random() % 12] : random());
    for (const Bookmark& b : DecodeBookmarks(bytes)) {
      EXPECT_GE(b.line, 1);
      EXPECT_GE(b.character, 0);
      EXPECT_LE(b.share, 100);
    }
  }
}

}  // namespace
}  // namespace chtets
