// Real books as they come, loaded as the reader loads them: the encoding
// each one is in, its first pages in Russian words, and damaged or odd files.

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "core/code_page.h"
#include "core/line_reach.h"
#include "core/line_splitter.h"
#include "base/cp1251.h"
#include "core/page_assembly.h"
#include "core/text_loader.h"
#include "fakes/fakes.h"
#include "base/files.h"
#include "speech/speak_page_text.h"
#include "support/temp_dir.h"

namespace chtets {
namespace {

using testing::FakeWorld;
using testing::TempDir;

std::string ReadData(const std::string& name) {
  std::string bytes;
  EXPECT_TRUE(ReadWholeFile(std::string(CHTETS_TEST_DATA) + "/corpus/" + name, bytes)) << name;
  return bytes;
}

// The most frequent words of the corpus's CP1251 books, in CP1251.
const std::set<std::string>& Vocabulary() {
  static const std::set<std::string> words = [] {
    std::set<std::string> set;
    std::istringstream lines(Utf8ToCp1251(ReadData("vocabulary.txt")));
    for (std::string word; std::getline(lines, word);) set.insert(word);
    return set;
  }();
  return words;
}

// A word of three or more Russian small letters: mojibake ("РЎР»СѓРіР°")
// mixes in other letters and signs, or falls apart into single letters.
bool IsRussianWord(const std::string& token) {
  if (token.size() < 3) return false;
  for (char c : token) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0xE0 && b != 0xB8) return false;  // а..я and ё
  }
  return true;
}

struct WordCount {
  int russian = 0;
  int known = 0;
};

void CountWords(const std::string& speech, WordCount& count) {
  std::istringstream tokens(speech);
  for (std::string token; tokens >> token;) {
    if (!IsRussianWord(token)) continue;
    ++count.russian;
    count.known += Vocabulary().count(token) > 0 ? 1 : 0;
  }
}

class EncodedBooksTest : public ::testing::Test {
 protected:
  EncodedBooksTest() {
    w.st.PageSize = 4000;
    w.st.SecPerLine = 1;  // known, so no estimate runs
  }

  bool Load(const std::string& name, const std::string& bytes) {
    w.st.TextPath = (dir / name).string();
    EXPECT_TRUE(WriteWholeFile(w.st.TextPath, bytes));
    w.st.TextEncoding = kEncodingDetect;
    w.st.CurLine = w.st.PageLine = 0;
    return LoadText(w.st, w.st.TextPath);
  }

  TempDir dir{"books"};
  FakeWorld w;
};

// The encodings as the corpus's sources list them; 08's first 100 lines are
// a table of contents without the letter "о".
TEST_F(EncodedBooksTest, EveryCorpusBookIsDetectedAndItsFirstPagesAreRussianWords) {
  const struct {
    const char* file;
    int16_t encoding;
  } kBooks[] = {
      {"01.txt", kEncodingUtf8}, {"02.txt", kEncodingUtf8}, {"03.txt", kEncodingUtf8},
      {"04.txt", kEncodingUtf8}, {"05.txt", kEncodingWin},  {"06.txt", kEncodingWin},
      {"07.txt", kEncodingWin},  {"08.txt", kEncodingDos},  {"09.txt", kEncodingUtf16},
      {"10.txt", kEncodingUtf8}, {"11.txt", kEncodingWin},  {"12.txt", kEncodingDos},
  };
  for (const auto& book : kBooks) {
    SCOPED_TRACE(book.file);
    ASSERT_TRUE(Load(book.file, ReadData(book.file)));
    EXPECT_EQ(w.st.TextEncoding, book.encoding);
    EXPECT_EQ(w.form.CaptionOf(Caption::Label6), EncodingCaption(book.encoding));
    WordCount count;
    for (int page = 0; page < 3 && w.st.TextEnded == kFalse; ++page) {
      CountWords(MakeSpeechText(w.st, w.st.PageText).text, count);
      w.st.PageLine = w.st.CurLine;
      AssemblePage(w.st);
    }
    // Verse and old spelling keep many rare words; mojibake has none known.
    EXPECT_GE(count.russian, 300);
    EXPECT_GE(3 * count.known, count.russian) << count.known << " of " << count.russian;
  }
}

// A UTF-16 file's lines are found after decoding, with the store's limits.
TEST_F(EncodedBooksTest, Utf16LinesAreCutAfterDecodingUpToTheLineLimit) {
  std::u16string lines;
  for (int i = 0; i < 100001; ++i) lines += u"\x0436\r\n";  // "ж"
  std::string bytes = "\xFF\xFE";
  for (char16_t u : lines) bytes += {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
  ASSERT_TRUE(Load("utf16.txt", bytes));
  EXPECT_EQ(w.st.TextEncoding, kEncodingUtf16);
  EXPECT_EQ(w.st.LineCount, kFileLines.max_lines + 1);
  EXPECT_EQ(w.st.Lines[1], "\xE6");
  EXPECT_EQ(w.st.Lines[kFileLines.max_lines], "\xE6");
  EXPECT_EQ(w.st.Lines[kFileLines.max_lines + 1], kTextCutWarning);
}

TEST_F(EncodedBooksTest, OddFilesLoadAsFarAsTheyRead) {
  const struct {
    const char* what;
    std::string bytes;
    int16_t encoding;
    int32_t lines;
  } kCases[] = {
      {"UTF-8 mark and nothing", "\xEF\xBB\xBF", kEncodingUtf8, 0},
      {"UTF-16 mark and nothing", "\xFF\xFE", kEncodingUtf16, 0},
      {"UTF-16 of odd length", std::string("\xFF\xFE\x36\x04\r\0\n\0\x36", 9), kEncodingUtf16, 1},
      {"UTF-16 mark before CP1251", "\xFF\xFE\xEE\xEE\xEE\r\n\xEE\r\n", kEncodingWin, 2},
      {"NUL inside UTF-8", std::string("\xD0\xB0\0\0\r\n\xD0\xB1", 8), kEncodingUtf8, 2},
  };
  for (const auto& c : kCases) {
    ASSERT_TRUE(Load("odd.txt", c.bytes)) << c.what;
    EXPECT_EQ(w.st.TextEncoding, c.encoding) << c.what;
    EXPECT_EQ(w.st.LineCount, c.lines) << c.what;
  }
  EXPECT_EQ(w.st.Lines[1], "\xE0  ");  // the NULs became spaces
}

// 100 MB in one line: read and converted as far as the longest line goes,
// then the warning; no hang.
TEST_F(EncodedBooksTest, AHundredMegabyteUtf8LineLoadsItsLongestLineAndTheWarning) {
  const std::string word = "\xD1\x81\xD0\xBB\xD0\xBE\xD0\xB2\xD0\xBE ";  // "слово "
  std::string bytes;
  bytes.reserve(100u << 20);
  while (bytes.size() + word.size() <= (100u << 20)) bytes += word;
  ASSERT_TRUE(Load("long.txt", bytes));
  EXPECT_EQ(w.st.TextEncoding, kEncodingUtf8);
  EXPECT_EQ(w.st.LineCount, 2);
  EXPECT_EQ(w.st.Lines[1], Utf8ToCp1251(bytes.substr(0, kLongestFileLine)));
  EXPECT_EQ(w.st.Lines[2], kTextCutWarning);
  EXPECT_FALSE(w.st.PageText.empty());
}

}  // namespace
}  // namespace chtets
