/*
 * Checks the Russian letter tests for all 256 CP1251 bytes, one byte at a time and 16 at once,
 * against the Unicode character each byte converts to.
 */
#include "core/cp1251_letters.h"

#include <gtest/gtest.h>

#include <string>

#include "base/cp1251.h"

namespace chtets {
namespace {

// The character a CP1251 byte stands for, through the conversion to UTF-8.
char32_t UnicodeOf(unsigned char c) {
  const std::string u = Cp1251ToUtf8(std::string(1, static_cast<char>(c)));
  const auto b = [&u](size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(u[k])); };
  if (u.size() == 1) return b(0);
  if (u.size() == 2) return (b(0) & 0x1F) << 6 | (b(1) & 0x3F);
  // Three bytes are the longest form a CP1251 character needs. The unassigned byte 98 gives EF BF
  // BD, which is FFFD and no letter.
  return (b(0) & 0x0F) << 12 | (b(1) & 0x3F) << 6 | (b(2) & 0x3F);
}

TEST(Cp1251LettersTest, EachByteIsTheRussianLetterItsUnicodeCharacterIs) {
  using Block = unsigned char __attribute__((vector_size(16)));
  for (int block = 0; block < 256; block += 16) {
    Block v;
    for (int k = 0; k < 16; ++k) v[k] = static_cast<unsigned char>(block + k);
    const Block small = SmallCyrillicBytes(v);
    for (int k = 0; k < 16; ++k) {
      const auto c = static_cast<unsigned char>(block + k);
      const char32_t u = UnicodeOf(c);
      // "ё" (0451) lies outside "а" to "я" (0430 to 044F), and "Ё" outside the capitals, so each
      // is named separately.
      const bool is_small = (u >= U'а' && u <= U'я') || u == U'ё';
      const bool is_capital = (u >= U'А' && u <= U'Я') || u == U'Ё';
      EXPECT_EQ(IsSmallCyrillic(c), is_small) << int{c};
      EXPECT_EQ(IsCapitalCyrillic(c), is_capital) << int{c};
      EXPECT_EQ(IsCyrillicLetter(c), is_small || is_capital) << int{c};
      // The block form answers with a mask: all bits set for a small letter, otherwise zero.
      EXPECT_EQ(small[k], is_small ? 0xFF : 0) << int{c};
    }
  }
}

}  // namespace
}  // namespace chtets
