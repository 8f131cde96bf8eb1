#include "base/cp1251.h"

#include <gtest/gtest.h>
#include <iconv.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cwctype>
#include <string>
#include <vector>

#include "support/vector_levels.h"

namespace chtets {
namespace {

// Converts text through the platform's iconv; false when iconv has no form
// for one of its characters (or no such conversion).
bool Iconv(const char* from, const char* to, const std::string& in, std::string& out) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  std::string src = in;
  out.assign(in.size() * 4 + 4, '\0');
  char* ip = src.data();
  char* op = out.data();
  size_t il = src.size();
  size_t ol = out.size();
  const bool ok = iconv(cd, &ip, &il, &op, &ol) != static_cast<size_t>(-1);
  iconv_close(cd);
  out.resize(out.size() - ol);
  return ok;
}

std::string Byte(int b) { return std::string(1, static_cast<char>(b)); }

// Bytes laid out so that the page after them cannot be read: a conversion
// that reads one byte past its input ends the test in any build, where the
// sanitizer would not see a read that stays inside an allocation.
class FencedBytes {
 public:
  explicit FencedBytes(const std::string& bytes) : page_(static_cast<size_t>(::getpagesize())) {
    void* map =
        ::mmap(nullptr, 2 * page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    EXPECT_NE(map, MAP_FAILED);
    base_ = static_cast<char*>(map);
    ::mprotect(base_ + page_, page_, PROT_NONE);
    data_ = base_ + page_ - bytes.size();
    std::copy(bytes.begin(), bytes.end(), data_);
    size_ = bytes.size();
  }
  ~FencedBytes() { ::munmap(base_, 2 * page_); }
  FencedBytes(const FencedBytes&) = delete;
  FencedBytes& operator=(const FencedBytes&) = delete;

  std::string_view bytes() const { return {data_, size_}; }
  // The bytes as UTF-16 units of this machine's byte order.
  std::u16string_view units() const {
    return {reinterpret_cast<const char16_t*>(data_), size_ / 2};
  }

 private:
  size_t page_;
  char* base_ = nullptr;
  char* data_ = nullptr;
  size_t size_ = 0;
};

TEST(OemToAnsiTest, MatchesIconvForEveryByteItConverts) {
  std::string probe;
  ASSERT_TRUE(Iconv("CP866", "CP1251", "a", probe)) << "iconv lacks CP866";
  int converted = 0;
  for (int b = 0; b < 256; ++b) {
    std::string expected;
    const std::string got = OemToAnsi(Byte(b));
    ASSERT_EQ(got.size(), 1u) << "byte " << b;
    if (Iconv("CP866", "CP1251", Byte(b), expected)) {
      ++converted;
      EXPECT_EQ(got, expected) << "byte " << b;
    } else {
      // Box drawing and the like: some visible character, never a control
      // code or the one code CP1251 leaves unassigned.
      const auto c = static_cast<unsigned char>(got[0]);
      EXPECT_TRUE(c >= 0x20 && c != 0x7F && c != 0x98) << "byte " << b << " gave " << int{c};
    }
  }
  EXPECT_GE(converted, 128 + 64);  // ASCII and every Cyrillic letter at least
}

TEST(OemToAnsiTest, KeepsTheLengthOfAWholeText) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(OemToAnsi(all).size(), all.size());
  EXPECT_EQ(OemToAnsi(""), "");
}

TEST(Cp1251ToUtf8Test, MatchesIconvForEveryAssignedByte) {
  for (int b = 0; b < 256; ++b) {
    std::string expected;
    if (b == 0x98) {
      EXPECT_EQ(Cp1251ToUtf8(Byte(b)), "\xEF\xBF\xBD");
      continue;
    }
    ASSERT_TRUE(Iconv("CP1251", "UTF-8", Byte(b), expected)) << "byte " << b;
    EXPECT_EQ(Cp1251ToUtf8(Byte(b)), expected) << "byte " << b;
  }
}

// Every character CP1251 has comes back from UTF-8 and UTF-16, but for the
// no-break space, which the line store holds as the space between words.
TEST(Cp1251RoundTripTest, EveryAssignedByteComesBackThroughUtf8AndUtf16) {
  std::string all;
  for (int b = 1; b < 256; ++b) {
    if (b != 0x98 && b != 0xA0) all += static_cast<char>(b);
  }
  EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8(all)), all);
  EXPECT_EQ(Utf16ToCp1251(Cp1251ToUtf16(all)), all);
  EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8("\xA0")), " ");
  EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8("\x98")), " ");
}

// Characters CP1251 lacks take their nearest form, and what has none becomes
// something the voice does not say: never "?".
TEST(Utf8ToCp1251Test, CharactersItLacksTakeTheirNearestForm) {
  const struct {
    const char* utf8;
    const char* cp1251;
  } kCases[] = {
      {"\xD0\x81\xD1\x91", "\xA8\xB8"},  // Ё ё: CP1251 has them
      {"\xE2\x84\x96", "\xB9"},          // №
      {"caf\xC3\xA9 na\xC3\xAFve \xC3\x85ngstr\xC3\xB6m", "cafe naive Angstrom"},
      {"\xC3\x9F \xC5\x93uvre \xC3\x86", "ss oeuvre AE"},
      {"\xC4\x8C"
       "esk\xC3\xA1 \xC5\x81\xC3\xB3"
       "d\xC5\xBA",
       "Ceska Lodz"},
      {"\xD0\xB7\xD0\xB0\xCC\x81\xD0\xBC\xD0\xBE\xD0\xBA",
       "\xE7\xE0\xEC\xEE\xEA"},  // за́мок: the accent goes
      {"\xD1\xA3 \xD1\xB3 \xD1\xB5 \xD0\x80", "\xE5 \xF4 \xE8 \xC5"},  // ѣ ѳ ѵ Ѐ: е ф и Е
      {"\xE2\x80\x90\xE2\x80\x91\xE2\x88\x92", "---"},                 // hyphens, minus
      {"\xE2\x80\x92\xE2\x80\x95", "\x96\x97"},                        // figure dash, bar
      {"\xE2\x80\x9B\xE2\x80\x9F\xE2\x80\xB2\xE2\x80\xB3", "\x92\x94'\""},  // quotes
      {"a\xC2\xA0"
       "b\xE2\x80\x89"
       "c\xE3\x80\x80"
       "d",
       "a b c d"},  // no-break, thin, wide
      {"a\xE2\x80\x8B"
       "b\xEF\xBB\xBF"
       "c",
       "abc"},                                                       // zero-width, mark
      {"\xE2\x95\x90\xE2\x95\x91\xE2\x95\xAC\xE2\x96\x93", "-|+#"},  // box drawing
      {"\xE4\xB8\xAD\xF0\x9F\x98\x80x", "  x"},                      // none: not spoken
      {"\xD0", " "},                                                 // cut short at the end
      {"\xD0\x41", " A"},       // cut short before the next character
      {"\x80\xBF", "  "},       // stray continuation bytes
      {"\xFF", " "},            // never valid
      {"\xC0\xAF", "  "},       // "/" in two bytes
      {"\xE0\x80\xAF", "   "},  // "/" in three bytes
      {"\xED\xA0\x80", "   "},  // a surrogate
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(Utf8ToCp1251(c.utf8), c.cp1251) << c.utf8;
  }
  EXPECT_EQ(Utf8ToCp1251(std::string("a\0b", 3)), "a b");  // NUL
}

TEST(LooksLikeUtf8Test, Utf8IsTextWithMultibyteCharactersAndFewDamagedBytes) {
  testing::AtEveryVectorLevel([] {
    const std::string word = "\xD1\x81\xD0\xBB\xD0\xBE\xD0\xB2\xD0\xBE ";  // "слово "
    std::string book;
    for (int i = 0; i < 400; ++i) book += word;  // 2000 characters of two bytes
    EXPECT_TRUE(LooksLikeUtf8(book));
    EXPECT_TRUE(LooksLikeUtf8(book + "\xFF" + book)) << "one damaged byte";
    EXPECT_FALSE(LooksLikeUtf8(book + "\xFF\xFF\xFF\xFF\xFF" + book));
    EXPECT_FALSE(LooksLikeUtf8("plain ASCII\r\n")) << "nothing tells it";
    EXPECT_FALSE(LooksLikeUtf8("\xF1\xEB\xEE\xE2\xEE")) << "CP1251";
    EXPECT_TRUE(LooksLikeUtf8(std::string(70000, 'a') + book)) << "letters after 64 KB of ASCII";
    std::string long_book;
    while (long_book.size() < 70000) long_book += book;
    EXPECT_TRUE(LooksLikeUtf8(long_book + std::string(100, '\xFF'))) << "the first 64 KB decide";
  });
}

// Long Russian UTF-8 goes a block of bytes at a time; every character, at
// every place in a block of any width, comes out as it does one at a time,
// also in place.
TEST(Utf8ToCp1251Test, LongTextsComeOutAsTheirCharactersDo) {
  testing::AtEveryVectorLevel([] {
    std::string cp1251;
    for (int round = 0; round < 40; ++round) {
      for (int b = 1; b < 256; ++b) {
        if (b == 0x98 || b == 0xA0) continue;
        cp1251 += static_cast<char>((b * 37 + round * 11) % 255 + 1);
        if (b % (round + 2) == 0) cp1251 += Utf8ToCp1251("ёЁжЯ");
      }
    }
    std::erase_if(cp1251, [](char c) { return c == '\x98' || c == '\xA0'; });
    for (size_t shift = 0; shift < 64; ++shift) {
      const std::string text = std::string(shift, 'x') + cp1251;
      EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8(text)), text) << "shift " << shift;
    }
    const std::string letters = Utf8ToCp1251("съешь же ещё этих мягких французских булок ");
    std::string prose;
    for (int i = 0; i < 50; ++i) prose += letters;
    for (size_t shift = 0; shift < 64; ++shift) {
      const std::string text = std::string(shift, ' ') + prose;
      std::string utf8 = Cp1251ToUtf8(text);
      Utf8ToCp1251InPlace(utf8);
      EXPECT_EQ(utf8, text) << "shift " << shift;
    }
    std::string in_place = "\xEF\xBB\xBF" + Cp1251ToUtf8(cp1251);
    Utf8ToCp1251InPlace(in_place, 3);
    EXPECT_EQ(in_place, cp1251);
  });
}

// Damaged bytes amid long Russian UTF-8, at every place in a block, come out
// as they do one at a time, and the CRs are noted where the CP1251 text has
// them.
TEST(Utf8ToCp1251Test, DamagedBytesAndLineEndsInLongTextsComeOutAsOneAtATime) {
  // Long lines, and lines so short that a block holds many CRs.
  for (const char* line : {"мягких французских булок\r\n", "да\r\nя\r\r\n"})
    testing::AtEveryVectorLevel([line] {
      std::string prose;
      for (int i = 0; i < 40; ++i) prose += Utf8ToCp1251(line);
      const std::string half = prose.substr(0, prose.size() / 2);
      const std::string rest = prose.substr(prose.size() / 2);
      const struct {
        std::string utf8;
        std::string cp1251;
      } kDamage[] = {
          {"\xD0\xC5"
           "a",
           "  a"},  // a lead, then a lead of another letter
          {"\xD1\xC0"
           "a",
           "  a"},                                  // a lead, then a byte that is never valid
          {std::string("\0", 1), " "},              // NUL
          {std::string("\xD1\0", 2) + "a", "  a"},  // a lead, then NUL
      };
      for (const auto& d : kDamage) {
        for (size_t shift = 0; shift < 64; ++shift) {
          const std::string text = std::string(shift, ' ') + half + d.cp1251 + rest;
          std::string utf8 =
              std::string(shift, ' ') + Cp1251ToUtf8(half) + d.utf8 + Cp1251ToUtf8(rest);
          LineEnds ends;
          ends.limit = 1000;
          Utf8ToCp1251InPlace(utf8, 0, &ends);
          ASSERT_EQ(utf8, text) << "shift " << shift;
          std::vector<size_t> crs;
          for (size_t k = 0; k < text.size(); ++k) {
            if (text[k] == '\r') crs.push_back(k);
          }
          EXPECT_EQ(ends.crs, crs) << "shift " << shift;
        }
      }
    });
}

// The CP1251 text and CRs of utf8 converted a piece of `piece` bytes at a
// time, the first skip bytes dropped.
struct Converted {
  std::string text;
  std::vector<size_t> crs;
};
Converted ConvertInPieces(const std::string& utf8, size_t piece, size_t skip = 0) {
  LineEnds ends;
  ends.limit = 100000;
  Utf8PieceConverter converter(utf8.substr(0, piece), &ends, skip, piece);
  size_t at = std::min(piece, utf8.size());
  bool last = false;
  while (!last) {
    const size_t n = std::min(piece, utf8.size() - at);
    std::copy_n(utf8.data() + at, n, converter.Room());
    at += n;
    last = n < piece;
    converter.Convert(n, last);
  }
  return {converter.Take(), ends.crs};
}

// Cut anywhere, a text comes out as it does whole: letters of two, three
// and four bytes and damaged ones across the cuts, blocks of Russian letters
// on either side, a sequence cut short at the very end.
TEST(Utf8PieceConverterTest, TextCutIntoPiecesComesOutAsWhole) {
  testing::AtEveryVectorLevel([] {
    std::string utf8;
    for (int i = 0; i < 6; ++i) {
      utf8 += "съешь же ещё этих мягких французских булок\r\n";
      utf8 += "\xE2\x80\x94 \xF0\x9F\x98\x80 caf\xC3\xA9\r\n";  // dash, emoji, é
      utf8 += std::string("\xD0\xC5 \xFF\xE2\x80 \0\xD1", 10) + "\r";
      utf8 += "да\r\nнет\r\n";
    }
    utf8 += "\xF0\x9F\x98";
    std::string whole = utf8;
    LineEnds ends;
    ends.limit = 100000;
    Utf8ToCp1251InPlace(whole, 0, &ends);
    for (size_t piece : {1, 2, 3, 4, 5, 7, 31, 32, 33, 63, 64, 65, 100, 127, 129, 1000, 100000}) {
      const Converted c = ConvertInPieces(utf8, piece);
      EXPECT_EQ(c.text, whole) << "piece " << piece;
      EXPECT_EQ(c.crs, ends.crs) << "piece " << piece;
    }
    const std::string marked = "\xEF\xBB\xBF" + utf8;
    for (size_t piece : {3, 4, 64})
      EXPECT_EQ(ConvertInPieces(marked, piece, 3).text, whole) << piece;
    // The first piece converted in place, with room kept for the rest.
    std::string head = utf8.substr(0, 100);
    head.reserve(utf8.size() + Utf8PieceConverter::kRoom);
    const char* room = head.data();
    Utf8PieceConverter converter(std::move(head), nullptr, 0, 64);
    for (size_t at = 100; at < utf8.size(); at += 64) {
      const size_t n = std::min<size_t>(64, utf8.size() - at);
      std::copy_n(utf8.data() + at, n, converter.Room());
      converter.Convert(n, n < 64);
    }
    if ((utf8.size() - 100) % 64 == 0) converter.Convert(0, true);
    const std::string text = converter.Take();
    EXPECT_EQ(text, whole);
    EXPECT_EQ(text.data(), room) << "the room reserved was used";
  });
}

TEST(HeadLooksLikeUtf8Test, TrueOnlyWhereNoTailCanChangeTheVerdict) {
  testing::AtEveryVectorLevel([] {
    const std::string word = "\xD1\x81\xD0\xBB\xD0\xBE\xD0\xB2\xD0\xBE ";  // "слово "
    std::string book;
    while (book.size() < 70000) book += word;
    const struct {
      const char* what;
      std::string head;
      bool utf8;
    } kCases[] = {
        {"70 KB of Russian", book, true},
        {"cut in a letter", book + "\xD0", true},
        {"a damaged byte among them", book.substr(0, 30000) + "\xFF" + book, true},
        {"not yet 64 KB", book.substr(0, 60000), false},
        {"ASCII only", std::string(70000, 'a'), false},
        {"CP1251", std::string(70000, '\xEE'), false},
        {"too many damaged bytes", book.substr(0, 60000) + std::string(200, '\xFF') + book, false},
    };
    for (const auto& c : kCases) {
      EXPECT_EQ(HeadLooksLikeUtf8(c.head), c.utf8) << c.what;
      // A verdict of the head holds for whatever follows.
      if (c.utf8) {
        EXPECT_TRUE(LooksLikeUtf8(c.head + std::string(100000, '\xFF'))) << c.what;
        EXPECT_TRUE(LooksLikeUtf8(c.head + "\xBE")) << c.what;
      }
    }
  });
}

TEST(Utf16ToCp1251Test, SurrogatePairIsOneCharacterAndBothByteOrdersRead) {
  const std::u16string text = {u'a', 0xD83D, 0xDE00, u'\x0436', 0xDC00, u'b'};
  EXPECT_EQ(Utf16ToCp1251(text), "a \xE6 b");
  EXPECT_EQ(Utf16BytesToCp1251(std::string("\x36\x04\r\0\n\0x", 7), false), "\xE6\r\n");
  EXPECT_EQ(Utf16BytesToCp1251(std::string("\x04\x36\0\r\0\n", 6), true), "\xE6\r\n");
}

// A high surrogate at the very end has no partner: nothing after the input
// is read to find one.
TEST(Utf16ToCp1251Test, AHighSurrogateAtTheEndIsAloneAndNothingPastTheEndIsRead) {
  const char16_t units[] = {u'a', 0xD83D};
  const FencedBytes native(std::string(reinterpret_cast<const char*>(units), sizeof units));
  EXPECT_EQ(Utf16ToCp1251(native.units()), "a ");
  const struct {
    std::string bytes;
    bool big_endian;
  } kCases[] = {
      {std::string("\0a\xD8\x3D", 4), true},
      {std::string("a\0\x3D\xD8", 4), false},
      {std::string("a\0\x3D\xD8x", 5), false},  // and an odd byte left over
  };
  for (const auto& c : kCases) {
    const FencedBytes fenced(c.bytes);
    EXPECT_EQ(Utf16BytesToCp1251(fenced.bytes(), c.big_endian), "a ") << c.bytes.size();
  }
}

TEST(Koi8rToAnsiTest, MatchesIconvForEveryLetterAndGivesOneCharacterForTheRest) {
  int letters = 0;
  for (int b = 0; b < 256; ++b) {
    std::string got = Byte(b);
    Koi8rToAnsiInPlace(got);
    ASSERT_EQ(got.size(), 1u) << "byte " << b;
    std::string expected;
    if (Iconv("KOI8-R", "CP1251", Byte(b), expected) && b != 0x9A) {
      ++letters;
      EXPECT_EQ(got, expected) << "byte " << b;
    } else {
      const auto c = static_cast<unsigned char>(got[0]);
      EXPECT_TRUE(c >= 0x20 && c != 0x7F && c != 0x98 && c != '?')
          << "byte " << b << " gave " << int{c};
    }
  }
  EXPECT_GE(letters, 128 + 66);  // ASCII and every Cyrillic letter, Ё and ё too
}

// Every CP1251 capital with a small form in CP1251 maps to it, as the
// platform's Unicode tables say; everything else stays.
TEST(LowerCp1251Test, AgreesWithThePlatformForEveryCode) {
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  std::string all;
  std::string expected;
  for (int b = 0; b < 256; ++b) {
    const std::string c = Byte(b);
    const std::u16string u = Cp1251ToUtf16(c);
    const auto lower = static_cast<char16_t>(std::towlower(static_cast<wint_t>(u[0])));
    std::string want = Utf16ToCp1251(std::u16string(1, lower));
    if (want == " " && lower != u' ') want = c;
    EXPECT_EQ(LowerCp1251(c[0]), want[0]) << "byte " << b;
    all += c;
    expected += want;
  }
  LowerCp1251InPlace(all);
  EXPECT_EQ(all, expected);
  std::setlocale(LC_CTYPE, "C");
}

}  // namespace
}  // namespace chtets
