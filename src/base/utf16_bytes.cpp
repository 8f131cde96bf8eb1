#include <cstdint>
#include <algorithm>
#include <cstring>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/cp1251.h"
#include "base/cp1251_forms.h"

// UTF-16 bytes to CP1251, in the buffer they came in.

namespace chtets {
namespace {

constexpr size_t kBlock = 8;  // units in a block

// Cyrillic А..я (U+0410..U+044F) are CP1251 0xC0..0xFF.
constexpr uint16_t kCyrillicA = 0x0410;
constexpr uint16_t kCyrillicShift = 0x0410 - 0xC0;

}  // namespace

// A block of eight units that are all ASCII (U+0000 aside, which becomes a
// space) or Cyrillic А..я, nearly every block of a Russian text, becomes
// eight bytes at once; any other block goes unit by unit. The output of a
// unit (at most two characters) never passes the unit's own two bytes, so
// what is written never overtakes what is still to be read.
void Utf16BytesToCp1251InPlace(std::string& text, size_t skip, bool big_endian) {
  skip = std::min(skip, text.size());
  const auto* in = reinterpret_cast<const unsigned char*>(text.data()) + skip;
  const size_t units = (text.size() - skip) / 2;
  const int high = big_endian ? 0 : 1;
  const auto unit = [in, high](size_t k) {
    return static_cast<char32_t>(in[2 * k + high] << 8 | in[2 * k + 1 - high]);
  };
  char* out = text.data();
  char* o = out;
  size_t k = 0;
  while (k < units) {
#if defined(__SSE2__)
    if (k + kBlock <= units) {
      __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 2 * k));
      if (big_endian) v = _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
      // The compares are signed: units from 0x8000 on read as below zero.
      const __m128i ascii = _mm_and_si128(_mm_cmpgt_epi16(v, _mm_setzero_si128()),
                                          _mm_cmplt_epi16(v, _mm_set1_epi16(0x80)));
      const __m128i from_a = _mm_sub_epi16(v, _mm_set1_epi16(static_cast<short>(kCyrillicA)));
      const __m128i cyrillic = _mm_and_si128(_mm_cmpgt_epi16(from_a, _mm_set1_epi16(-1)),
                                             _mm_cmplt_epi16(from_a, _mm_set1_epi16(0x40)));
      if (_mm_movemask_epi8(_mm_or_si128(ascii, cyrillic)) == 0xFFFF) {
        const __m128i codes =
            _mm_sub_epi16(v, _mm_and_si128(cyrillic, _mm_set1_epi16(kCyrillicShift)));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(o), _mm_packus_epi16(codes, codes));
        o += kBlock;
        k += kBlock;
        continue;
      }
    }
#endif
    // Unit by unit to the end of this block; a surrogate pair may reach past it.
    const size_t end = std::min(units, k + kBlock);
    while (k < end) {
      char32_t c = unit(k);
      if (c >= 0xD800 && c <= 0xDBFF && k + 1 < units && unit(k + 1) >= 0xDC00 &&
          unit(k + 1) <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (unit(k + 1) - 0xDC00);
        ++k;
      } else if (c >= 0xD800 && c <= 0xDFFF) {
        c = 0xFFFD;  // a lone surrogate is no character
      }
      ++k;
      o = PutCp1251Form(o, c);
    }
  }
  text.resize(static_cast<size_t>(o - out));
}

}  // namespace chtets
