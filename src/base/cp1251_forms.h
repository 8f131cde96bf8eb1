#pragma once

#include <cstddef>

namespace chtets {

// The character that begins at unit k of a UTF-16 text of units units, as
// unit(k) gives them, and k moved past it: a surrogate pair is one
// character, a lone surrogate U+FFFD.
template <typename Unit>
char32_t NextUtf16Char(size_t units, const Unit& unit, size_t& k) {
  char32_t c = unit(k);
  if (c >= 0xD800 && c <= 0xDBFF && k + 1 < units && unit(k + 1) >= 0xDC00 &&
      unit(k + 1) <= 0xDFFF) {
    c = 0x10000 + ((c - 0xD800) << 10) + (unit(k + 1) - 0xDC00);
    ++k;
  } else if (c >= 0xD800 && c <= 0xDFFF) {
    c = 0xFFFD;  // a lone surrogate is no character
  }
  ++k;
  return c;
}

// Writes the CP1251 form of the Unicode character c at out, or its nearest
// form (NearestCp1251: at most two characters); returns the end.
char* PutCp1251Form(char* out, char32_t c);

}  // namespace chtets
