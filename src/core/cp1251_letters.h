#pragma once

// The Russian letters of CP1251: "А".."Я" are 0xC0..0xDF and "а".."я"
// 0xE0..0xFF, in the order of the alphabet, but for "Ё" and "ё", which stand
// apart at 0xA8 and 0xB8. The letters of the other Cyrillic alphabets,
// elsewhere in 0x80..0xBF, are none of these.

namespace chtets {

inline constexpr unsigned char kCapitalYo = 0xA8;  // "Ё"
inline constexpr unsigned char kSmallYo = 0xB8;    // "ё"

// "а".."я" or "ё".
constexpr bool IsSmallCyrillic(unsigned char c) { return c >= 0xE0 || c == kSmallYo; }

// "А".."Я" or "Ё".
constexpr bool IsCapitalCyrillic(unsigned char c) {
  return (c >= 0xC0 && c <= 0xDF) || c == kCapitalYo;
}

// Either.
constexpr bool IsCyrillicLetter(unsigned char c) {
  return IsSmallCyrillic(c) || IsCapitalCyrillic(c);
}

// IsSmallCyrillic for each byte of a GCC vector of bytes (unsigned char
// __attribute__((vector_size(N)))) at once: 0xFF where it holds, else 0.
template <typename Bytes>
inline Bytes SmallCyrillicBytes(Bytes v) {
  return (Bytes)(v >= 0xE0) | (Bytes)(v == kSmallYo);
}

}  // namespace chtets
