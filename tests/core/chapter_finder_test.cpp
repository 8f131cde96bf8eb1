/*
 * Checks which lines FindChapters takes for headings, and at what level, from a table of short
 * texts. A text is put into a LineStore under line numbers from 1, and the chapters come back as
 * UTF-8 rows that compare with the literals. Two further tests cover long lines and the line
 * count, and a file whose headings appear only after its code page is switched.
 */
#include "core/chapter_finder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/cp1251.h"
#include "base/files.h"
#include "core/line_store.h"
#include "core/text_loader.h"
#include "fakes/fakes.h"
#include "core/win_text.h"

namespace chtets {
namespace {

using testing::Win;

struct Found {
  std::string title;  // UTF-8
  int level;
  int32_t line;
  bool operator==(const Found&) const = default;
};

// GoogleTest picks this up by the argument's type, so a mismatch shows titles and line numbers.
void PrintTo(const Found& f, std::ostream* os) {
  *os << "{" << f.title << ", " << f.level << ", " << f.line << "}";
}

std::vector<Found> ChaptersOf(const std::vector<std::string>& utf8_lines) {
  LineStore lines;
  for (size_t i = 0; i < utf8_lines.size(); ++i) lines.Set(static_cast<int32_t>(i + 1), Win(utf8_lines[i]));
  std::vector<Found> found;
  for (const Chapter& c : FindChapters(lines, static_cast<int32_t>(utf8_lines.size()))) {
    found.push_back({Cp1251ToUtf8(c.title), c.level, c.line});
  }
  return found;
}

struct ChapterCase {
  const char* name;
  std::vector<std::string> lines;
  std::vector<Found> chapters;
};

class ChapterFinderTest : public ::testing::TestWithParam<ChapterCase> {};

TEST_P(ChapterFinderTest, FindsTheHeadings) {
  EXPECT_EQ(ChaptersOf(GetParam().lines), GetParam().chapters) << GetParam().name;
}

// Levels depend on what else the text holds: "Глава 1" is level 1 on its own but level 3 under a
// volume and a part. The near misses must give an empty list: "IIII" and "VX" are not well-formed
// Roman numerals, and "глава 1" starts with a small letter.
const ChapterCase kCases[] = {
    {"chapters by number, word and in capitals",
     {"  Глава 1  ", "Текст.", "ГЛАВА ВТОРАЯ", "Текст.", "Глава III. Встреча", "Текст."},
     {{"Глава 1", 1, 1}, {"ГЛАВА ВТОРАЯ", 1, 3}, {"Глава III. Встреча", 1, 5}}},
    {"parts over chapters, a volume over both",
     {"Том первый", "Часть 1", "Глава 1", "Текст.", "Часть вторая", "Глава 2"},
     {{"Том первый", 1, 1}, {"Часть 1", 2, 2}, {"Глава 1", 3, 3}, {"Часть вторая", 2, 5},
      {"Глава 2", 3, 6}}},
    {"a Roman numeral alone, also with the Cyrillic Х and a period",
     {"I", "Текст.", "IV.", "Текст.", "ХII", "Текст."},
     {{"I", 1, 1}, {"IV.", 1, 3}, {"ХII", 1, 5}}},
    {"stars below chapters",
     {"Глава 1", "Текст.", "* * *", "Текст.", "***"},
     {{"Глава 1", 1, 1}, {"* * *", 2, 3}, {"***", 2, 5}}},
    {"lines that only begin like headings",
     {"Книга лежала на столе.", "Глава семьи вошёл.", "Главами он не считал.", "IIII", "VX",
      "Иван", "ИЛИ", "Часть денег пропала.", "глава 1", "* звезда"},
     {}},
    {"a book without chapters", {"Просто текст.", "", "Ещё текст."}, {}},
};
// Test names may not contain spaces, so the index names the test and the descriptive text appears
// only in the failure message.
INSTANTIATE_TEST_SUITE_P(Rules, ChapterFinderTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(ChapterFinderLimitsTest, LongLinesAndLinesPastTheCountAreNoHeadings) {
  LineStore lines;
  // 8 characters and 100 more make 108, too long for a heading although the line begins like one.
  lines.Set(1, Win("Глава 1 ") + std::string(100, 'a'));
  lines.Set(2, Win("Глава 2"));
  EXPECT_TRUE(FindChapters(lines, 1).empty());
  EXPECT_EQ(FindChapters(lines, 2).size(), 1u);
}

// CP1251 letters as CP866 (DOS) writes them.
std::string ToCp866(const std::string& cp1251) {
  // CP866 splits the small letters: А to п (0xC0 to 0xEF) move down by 0x40, р to я by 0x10, and ё
  // has a place of its own. So Г, 0xC3, becomes 0x83 and р, 0xF0, becomes 0xE0. ASCII and line
  // ends pass unchanged.
  std::string dos;
  for (char ch : cp1251) {
    const auto c = static_cast<unsigned char>(ch);
    int d = c;
    if (c >= 0xC0 && c <= 0xEF) d = c - 0x40;
    if (c >= 0xF0) d = c - 0x10;
    if (c == 0xB8) d = 0xF1;
    dos += static_cast<char>(d);
  }
  return dos;
}

// A text first read in the wrong code page has its headings once the
// listener switches to the right one.
TEST(ChapterFinderLoadTest, ASwitchOfCodePageFindsTheHeadings) {
  testing::FakeWorld w;
  // The process id keeps test runs going on at the same time from sharing the file.
  const std::string path =
      (std::filesystem::temp_directory_path() / ("chtets-chapters-" + std::to_string(::getpid()) + ".txt"))
          .string();
  ASSERT_TRUE(WriteWholeFile(path, ToCp866(Win("Глава 1\r\nТекст первой главы.\r\nГлава 2\r\nЕщё.\r\n"))));
  w.st.TextEncoding = kEncodingWin;
  // The switch below reads the file again and receives no path, so the state must hold it.
  w.st.TextPath = path;
  ASSERT_TRUE(LoadText(w.st, path));
  // Read as Windows text, the byte 0x83 is not Г, so "Глава" is not recognised.
  EXPECT_TRUE(w.st.Book.chapters.empty());
  // Each call moves to another encoding; the bound of four keeps the loop finite if DOS never
  // comes up, and the assertion then reports it.
  for (int i = 0; i < 4 && w.st.TextEncoding != kEncodingDos; ++i) SwitchCodePage(w.st, ReadWholeFile);
  ASSERT_EQ(w.st.TextEncoding, kEncodingDos);
  EXPECT_EQ(w.st.Book.chapters.size(), 2u);
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace chtets
