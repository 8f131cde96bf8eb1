// The conversions that take a block of a text at a time, against the same
// text converted one character at a time.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/cp1251.h"
#include "base/vector_level.h"
#include "support/vector_levels.h"

namespace chtets {
namespace {

std::string Bytes(const std::u16string& units, bool big_endian) {
  std::string bytes;
  for (char16_t u : units) {
    const char hi = static_cast<char>(u >> 8);
    const char lo = static_cast<char>(u & 0xFF);
    bytes += big_endian ? hi : lo;
    bytes += big_endian ? lo : hi;
  }
  return bytes;
}

TEST(Utf16BytesTest, AgreesWithUnitByUnitOnEveryMixOfUnitsAtEveryPlaceInABlock) {
  testing::AtEveryVectorLevel([] {
    // Units of the block path and ones that leave it: U+0000, ё, a dash, the
    // edges of А..я, "ß" (two characters), both halves of a pair and lone ones.
    const char16_t kUnits[] = {u'a',   u'\r',  u'\n',  0x0000, 0x007F, 0x0080, 0x0410,
                               0x044F, 0x040F, 0x0450, 0x0451, 0x2014, 0x00DF, 0xD83D,
                               0xDE00, 0xDC00, 0xFFFF, 0x0430, 0x0431};
    constexpr size_t kCount = sizeof kUnits / sizeof kUnits[0];
    unsigned state = 7;
    for (int round = 0; round < 800; ++round) {
      std::u16string units;
      // Short texts dense with other units; longer ones where they are rare,
      // so that blocks of every width take the fast path between them.
      const bool dense = round % 2 == 0;
      const size_t length = static_cast<size_t>(dense ? round % 37 : round % 211);
      // Some of the long ones are lines of a few letters, many CRs a block.
      const bool short_lines = round % 4 == 1;
      for (size_t i = 0; i < length; ++i) {
        state = state * 1103515245u + 12345u;
        // Mostly Russian letters, so that whole blocks take the fast path.
        units += short_lines && (state >> 16) % 3 == 0 ? u'\r'
                 : (state >> 16) % (dense ? 3 : 24) != 0
                     ? static_cast<char16_t>(0x0410 + (state >> 8) % 64)
                     : kUnits[(state >> 8) % kCount];
      }
      const std::string expected = Utf16ToCp1251(units);
      std::vector<size_t> crs;
      for (size_t i = 0; i < expected.size(); ++i) {
        if (expected[i] == '\r') crs.push_back(i);
      }
      for (const bool big_endian : {false, true}) {
        SCOPED_TRACE(::testing::Message() << "round " << round << (big_endian ? " BE" : " LE"));
        const std::string bytes = Bytes(units, big_endian);
        EXPECT_EQ(Utf16BytesToCp1251(bytes, big_endian), expected);
        // An odd last byte is dropped; a mark before the text is skipped.
        EXPECT_EQ(Utf16BytesToCp1251(bytes + 'x', big_endian), expected);
        // The CRs are noted as they are written.
        std::string marked = "\xFF\xFE" + bytes;
        LineEnds ends;
        ends.limit = 1000;
        Utf16BytesToCp1251InPlace(marked, 2, big_endian, &ends);
        EXPECT_EQ(marked, expected);
        EXPECT_EQ(ends.crs, crs);
      }
    }
  });
}

TEST(SingleBytePageBlocksTest, EveryByteAmongLettersAndAmongOtherBytesComesOutAsOnItsOwn) {
  struct Page {
    const char* name;
    void (*convert)(std::string&);
    int fills[4];  // two letters, ASCII, box drawing
  };
  const Page kPages[] = {{"KOI8-R", Koi8rToAnsiInPlace, {0xC1, 0xE5, 0x61, 0x80}},
                         {"CP866", OemToAnsiInPlace, {0x80, 0xE5, 0x61, 0xB0}}};
  for (const Page& page : kPages) {
    // One byte alone, through no vectors at all.
    std::string one_by_one[256];
    LimitVectors(VectorLevel::kNone);
    for (int c = 0; c < 256; ++c) {
      one_by_one[c] = std::string(1, static_cast<char>(c));
      page.convert(one_by_one[c]);
    }
    LimitVectors(VectorLevel::kAvx512);
    // Each byte at each place of a block of letters, of ASCII, and of box
    // drawing; texts long enough for blocks of 64, 32, then 16, then a rest.
    testing::AtEveryVectorLevel([&] {
      for (const int fill : page.fills) {
        for (int c = 0; c < 256; ++c) {
          for (const size_t length : {40, 56, 100, 127}) {
            for (size_t at = 0; at < length; at += 5) {
              std::string text(length, static_cast<char>(fill));
              text[at] = static_cast<char>(c);
              std::string expected;
              for (char b : text) expected += one_by_one[static_cast<unsigned char>(b)];
              page.convert(text);
              ASSERT_EQ(text, expected)
                  << page.name << ": byte " << c << " at " << at << " among " << int{fill};
            }
          }
        }
      }
    });
  }
}

}  // namespace
}  // namespace chtets
