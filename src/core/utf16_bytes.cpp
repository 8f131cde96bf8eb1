#include <cstdint>
#include <cstring>
#include <string>

#include "core/cp1251.h"
#include "core/cp1251_forms.h"

// UTF-16 bytes to CP1251, in the buffer they came in.

namespace chtets {
namespace {

using Units = uint16_t __attribute__((vector_size(16)));
using Bytes8 = uint8_t __attribute__((vector_size(8)));

constexpr size_t kBlock = sizeof(Units) / 2;  // units in a block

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
    if (k + kBlock <= units) {
      Units v;
      std::memcpy(&v, in + 2 * k, sizeof v);
      if (big_endian == (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__)) v = (v << 8) | (v >> 8);
      const Units ascii = (v >= 1) & (v < 0x80);
      const Units cyrillic = (v - kCyrillicA) < 0x40;
      const Units plain = ascii | cyrillic;
      uint64_t all[2];
      std::memcpy(all, &plain, sizeof all);
      if ((all[0] & all[1]) == ~uint64_t{0}) {
        const Bytes8 b = __builtin_convertvector(v - (cyrillic & kCyrillicShift), Bytes8);
        std::memcpy(o, &b, sizeof b);
        o += sizeof b;
        k += kBlock;
        continue;
      }
    }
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
