// A book is read only as far as the reader can take its lines: 99998 lines,
// the first line's pieces when it is cut at its LFs, or a line's first
// kLongestFileLine bytes. What is read gives the very lines the whole file
// would.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "base/cp1251.h"
#include "core/code_page.h"
#include "core/line_reach.h"
#include "core/line_splitter.h"
#include "core/text_loader.h"
#include "fakes/fakes.h"
#include "support/temp_dir.h"

namespace chtets {
namespace {

using testing::FakeWorld;
using testing::TempDir;

constexpr uintmax_t kTwoGigabytes = uintmax_t{2} << 30;

// The bytes this process has asked read() for so far.
uint64_t BytesRead() {
  std::ifstream io("/proc/self/io");
  std::string key;
  uint64_t value = 0;
  while (io >> key >> value) {
    if (key == "rchar:") return value;
  }
  ADD_FAILURE() << "no rchar in /proc/self/io";
  return 0;
}

std::string Utf16Le(const std::u16string& units) {
  std::string bytes = "\xFF\xFE";
  for (char16_t u : units) bytes += {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
  return bytes;
}

std::string Utf16Be(const std::u16string& units) {
  std::string bytes = "\xFE\xFF";
  for (char16_t u : units) bytes += {static_cast<char>(u >> 8), static_cast<char>(u & 0xFF)};
  return bytes;
}

std::string Repeat(const std::string& line, size_t times) {
  std::string text;
  text.reserve(line.size() * times);
  for (size_t i = 0; i < times; ++i) text += line;
  return text;
}

std::u16string Repeat(const std::u16string& line, size_t times) {
  std::u16string text;
  for (size_t i = 0; i < times; ++i) text += line;
  return text;
}

class ReachableTextTest : public ::testing::Test {
 protected:
  ReachableTextTest() {
    w.st.PageSize = 4000;
    w.st.SecPerLine = 1;
  }

  // Loads a file of bytes, made size bytes long by a sparse tail of zero
  // bytes when size is larger; what the load read goes to read.
  bool Load(const std::string& bytes, uintmax_t size, int16_t encoding = kEncodingDetect) {
    const std::filesystem::path path = dir / "book.txt";
    {
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    if (size > bytes.size()) std::filesystem::resize_file(path, size);
    w.st.TextPath = path.string();
    w.st.TextEncoding = encoding;
    w.st.CurLine = w.st.PageLine = 0;
    const uint64_t before = BytesRead();
    const bool loaded = LoadText(w.st, w.st.TextPath);
    read = BytesRead() - before;
    return loaded;
  }

  TempDir dir{"reach"};
  FakeWorld w;
  uint64_t read = 0;
};

// A sparse or endless 2 GB book: never more read than its longest line and
// a piece, the first page shown, the text said to be cut short.
TEST_F(ReachableTextTest, ATwoGigabyteBookIsReadOnlyAsFarAsItsLinesGo) {
  constexpr size_t kPiece = Utf8PieceConverter::kPiece;
  const std::string letters(3 << 20, '\xE0');  // "а", no line end
  const std::string utf8_letters = Repeat("\xD0\xB0", 3 << 19);
  const struct {
    const char* what;
    std::string head;  // before the zero bytes
    int32_t lines;     // LineCount, the warning included
    size_t first_line;
    uint64_t most_read;
  } kBooks[] = {
      {"zero bytes only", "", 0, kLongestFileLine, kLongestFileLine + 2 * kPiece},
      {"one line of letters", letters, 2, kLongestFileLine, kLongestFileLine + 2 * kPiece},
      {"one line of UTF-8 letters", utf8_letters, 2, kLongestFileLine / 2,
       kLongestFileLine + 2 * kPiece},
      {"UTF-16 letters", Utf16Le(std::u16string(3 << 19, u'\x0430')), 2,
       kLongestFileLine / 2 - 1, kLongestFileLine + 2 * kPiece},
      {"past 99998 lines", Repeat("\xEC\xE8\xF0\r\n", 100000), 99999, 3, 500000 + 2 * kPiece},
      {"a first line cut at its LFs", Repeat("\xEC\xE8\xF0\n", 100001), 100000, 3,
       400004 + 2 * kPiece},
  };
  for (const auto& book : kBooks) {
    SCOPED_TRACE(book.what);
    ASSERT_TRUE(Load(book.head, kTwoGigabytes));
    EXPECT_LE(read, book.most_read);
    // A change of encoding reads what the lines of any encoding need.
    const uint64_t before = BytesRead();
    SwitchCodePage(w.st);
    EXPECT_LE(BytesRead() - before, kLongestFileLine + 2 * kPiece);
    SwitchCodePage(w.st);
    ASSERT_TRUE(Load(book.head, kTwoGigabytes));
    if (book.lines == 0) {
      // Nothing but zero bytes: shown empty.
      EXPECT_EQ(w.st.LineCount, 0);
      continue;
    }
    ASSERT_EQ(w.st.LineCount, book.lines);
    EXPECT_EQ(w.st.Lines[1].size(), book.first_line);
    EXPECT_EQ(w.st.Lines[book.lines], kTextCutWarning);
    EXPECT_FALSE(w.st.PageText.empty());
  }
}

// Books at the edges of what is taken load the lines their whole bytes give,
// in every encoding, though the reading stops short of their end.
TEST_F(ReachableTextTest, WhatIsReadHoldsTheLinesOfTheWholeFile) {
  const std::string tail = Repeat("\xF5\xE2\xEE\xF1\xF2\r\n", 50000);
  const std::u16string tail16 = Repeat(u"\x0445\x0432\x043E\r\n", 50000);
  const struct {
    const char* what;
    std::string bytes;
    int16_t encoding;
  } kBooks[] = {
      {"99998 lines", Repeat("\xE0\xE1\r\n", 99998), kEncodingDetect},
      {"99998 lines, the last without its LF", Repeat("\xE0\xE1\r\n", 99997) + "\xE0\r",
       kEncodingDetect},
      {"99998 lines and one letter", Repeat("\xE0\xE1\r\n", 99998) + "\xE0", kEncodingDetect},
      {"99998 lines and an LF", Repeat("\xE0\xE1\r\n", 99998) + "\n", kEncodingDetect},
      {"99998 CRs alone and more", Repeat("\xE0\r", 99998) + "\n\n" + tail, kEncodingDetect},
      {"many lines, DOS", Repeat("\xAE\xAF\r\n", 150000), kEncodingDetect},
      {"many lines, KOI8-R", Repeat("\xCF\xD0\r\n", 150000), kEncodingKoi8r},
      {"many lines, UTF-8 cut in a letter",
       Repeat("\xD0\xBE\r\n", 99998) + "\xD0\xBE\xD0\xBE" + tail, kEncodingDetect},
      {"UTF-8, known", Repeat("\xD0\xBE\xD0\xB9\r\n", 120000), kEncodingUtf8},
      {"UTF-16 LE", Utf16Le(Repeat(u"\x043E\r\n", 99998) + tail16), kEncodingDetect},
      {"UTF-16 BE", Utf16Be(Repeat(u"\x043E\r\n", 99999) + tail16), kEncodingDetect},
      {"UTF-16 with CR bytes that are no CR",
       Utf16Le(Repeat(u"\x040D\x0D04\r\n", 99998) + tail16), kEncodingUtf16},
      {"100000 LFs in the first line", Repeat("ab\n", 100000) + "\r\n" + tail,
       kEncodingDetect},
      {"99999 LFs in the first line", Repeat("ab\n", 99999) + "\r\n" + tail,
       kEncodingDetect},
      {"100001 LFs in the first line", Repeat("ab\n", 100001) + tail, kEncodingDetect},
      {"a long first line without LF", std::string(30000, 'a') + "\r\n" + tail,
       kEncodingDetect},
      {"LF line ends, more bytes than the longest line",
       Repeat("\xF1\xF2\xF0\xEE\xEA\xE0 \xF2\xE5\xEA\xF1\xF2\xE0\n", 90000), kEncodingDetect},
  };
  for (const auto& book : kBooks) {
    SCOPED_TRACE(book.what);
    ASSERT_TRUE(Load(book.bytes, 0, book.encoding));
    const DecodedText whole = DecodeText(book.bytes, book.encoding);
    EXPECT_EQ(w.st.TextEncoding, whole.encoding);
    LineStore lines;
    const int32_t n = StoreLines(whole.text, lines, kFileLines);
    ASSERT_EQ(w.st.LineCount, n);
    for (int32_t i = 1; i <= n; ++i) {
      if (w.st.Lines[i] != lines[i]) {
        ADD_FAILURE() << "line " << i;
        break;
      }
    }
  }
}

}  // namespace
}  // namespace chtets
