#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#include "base/cp1251.h"
#include "base/cr_batch.h"
#include "base/nearest_form.h"
#include "base/vector_level.h"

// The two single-byte Russian code pages besides CP1251.

namespace chtets {
namespace {

// CP866 0x80..0xFF to CP1251. Box drawing has no CP1251 form: lines become
// '-', '|' and '+', shades and blocks '#'.
constexpr unsigned char kCp866ToCp1251[128] = {
    0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE, 0xCF,
    0xD0, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xDA, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF,
    0xE0, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0xEA, 0xEB, 0xEC, 0xED, 0xEE, 0xEF,
    0x23, 0x23, 0x23, 0x7C, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x7C, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B,
    0x2B, 0x2B, 0x2B, 0x2B, 0x2D, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x2D, 0x2B, 0x2B,
    0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x23, 0x23, 0x23, 0x23, 0x23,
    0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF,
    0xA8, 0xB8, 0xAA, 0xBA, 0xAF, 0xBF, 0xA1, 0xA2, 0xB0, 0xB7, 0xB7, 0x76, 0xB9, 0xA4, 0x23, 0xA0,
};

// KOI8-R 0x80..0xFF in Unicode: box drawing and signs, then the small and
// the capital letters in the order of the Latin alphabet.
constexpr char16_t kKoi8rUpper[128] = {
    0x2500, 0x2502, 0x250C, 0x2510, 0x2514, 0x2518, 0x251C, 0x2524, 0x252C, 0x2534, 0x253C, 0x2580,
    0x2584, 0x2588, 0x258C, 0x2590, 0x2591, 0x2592, 0x2593, 0x2320, 0x25A0, 0x2219, 0x221A, 0x2248,
    0x2264, 0x2265, 0x00A0, 0x2321, 0x00B0, 0x00B2, 0x00B7, 0x00F7, 0x2550, 0x2551, 0x2552, 0x0451,
    0x2553, 0x2554, 0x2555, 0x2556, 0x2557, 0x2558, 0x2559, 0x255A, 0x255B, 0x255C, 0x255D, 0x255E,
    0x255F, 0x2560, 0x2561, 0x0401, 0x2562, 0x2563, 0x2564, 0x2565, 0x2566, 0x2567, 0x2568, 0x2569,
    0x256A, 0x256B, 0x256C, 0x00A9, 0x044E, 0x0430, 0x0431, 0x0446, 0x0434, 0x0435, 0x0444, 0x0433,
    0x0445, 0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, 0x044F, 0x0440, 0x0441,
    0x0442, 0x0443, 0x0436, 0x0432, 0x044C, 0x044B, 0x0437, 0x0448, 0x044D, 0x0449, 0x0447, 0x044A,
    0x042E, 0x0410, 0x0411, 0x0426, 0x0414, 0x0415, 0x0424, 0x0413, 0x0425, 0x0418, 0x0419, 0x041A,
    0x041B, 0x041C, 0x041D, 0x041E, 0x041F, 0x042F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0416, 0x0412,
    0x042C, 0x042B, 0x0417, 0x0428, 0x042D, 0x0429, 0x0427, 0x042A,
};

// Every byte's CP1251 character, for a conversion in place.
using ByteTable = std::array<char, 256>;

const ByteTable& OemTable() {
  static const ByteTable table = [] {
    ByteTable t{};
    for (int c = 0; c < 256; ++c) {
      t[c] = static_cast<char>(c < 0x80 ? c : kCp866ToCp1251[c - 0x80]);
    }
    return t;
  }();
  return table;
}

// Box drawing and the signs CP1251 lacks each have a one-character nearest
// form ("·" and "©" CP1251 has); a no-break space becomes a space.
const ByteTable& Koi8rTable() {
  static const ByteTable table = [] {
    ByteTable t{};
    for (int c = 0; c < 256; ++c) {
      if (c < 0x80) {
        t[c] = static_cast<char>(c);
        continue;
      }
      const std::string form = Utf16ToCp1251(std::u16string(1, kKoi8rUpper[c - 0x80]));
      t[c] = form.empty() ? ' ' : form[0];
    }
    return t;
  }();
  return table;
}

}  // namespace

std::string OemToAnsi(std::string_view cp866) {
  std::string out(cp866);
  OemToAnsiInPlace(out);
  return out;
}

#if defined(__x86_64__)
// Converts all of p[0, n) through the table 64 characters at a time, the
// upper half looked up by a permute across two vectors of its 128 codes.
__attribute__((target(CHTETS_AVX512), always_inline)) inline __m512i ThroughTable(__m512i v,
                                                                                  __m512i first,
                                                                                  __m512i second) {
  return _mm512_mask_blend_epi8(_mm512_movepi8_mask(v), v,
                                _mm512_permutex2var_epi8(first, v, second));
}

__attribute__((target(CHTETS_AVX512))) void TableInPlaceWidest(char* p, size_t n,
                                                               const ByteTable& table) {
  const __m512i first = _mm512_loadu_si512(table.data() + 0x80);
  const __m512i second = _mm512_loadu_si512(table.data() + 0xC0);
  size_t i = 0;
  for (; i + 64 <= n; i += 64) {
    _mm512_storeu_si512(p + i, ThroughTable(_mm512_loadu_si512(p + i), first, second));
  }
  // The rest through masks, which touch no byte past the text.
  const __mmask64 rest = _bzhi_u64(~uint64_t{0}, static_cast<unsigned>(n - i));
  _mm512_mask_storeu_epi8(p + i, rest,
                          ThroughTable(_mm512_maskz_loadu_epi8(rest, p + i), first, second));
}

// OemToAnsiInPlace's blocks, 32 characters at a time; returns where it
// stopped: the last bytes, fewer than a block, are left.
__attribute__((target("avx2"))) size_t OemBlocksInPlace(char* p, size_t n, const ByteTable& table) {
  // Signed compares: 0x80..0xAF are -128..-81, 0xE0..0xEF -32..-17.
  const __m256i low_end = _mm256_set1_epi8(-80);
  const __m256i high_start = _mm256_set1_epi8(-33);
  const __m256i high_end = _mm256_set1_epi8(-16);
  const __m256i zero = _mm256_setzero_si256();
  const __m256i move_low = _mm256_set1_epi8(0x40);
  const __m256i move_high = _mm256_set1_epi8(0x10);
  size_t i = 0;
  for (; i + 32 <= n; i += 32) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
    const __m256i upper = _mm256_cmpgt_epi8(zero, v);
    const __m256i low = _mm256_cmpgt_epi8(low_end, v);
    const __m256i high =
        _mm256_and_si256(_mm256_cmpgt_epi8(v, high_start), _mm256_cmpgt_epi8(high_end, v));
    const __m256i letters = _mm256_or_si256(low, high);
    if (_mm256_movemask_epi8(_mm256_andnot_si256(letters, upper)) != 0) {
      for (size_t k = i; k < i + 32; ++k) p[k] = table[static_cast<unsigned char>(p[k])];
      continue;
    }
    const __m256i moved =
        _mm256_or_si256(_mm256_and_si256(low, move_low), _mm256_and_si256(high, move_high));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + i), _mm256_add_epi8(v, moved));
  }
  return i;
}
#endif

// The Cyrillic letters, nearly all of a DOS text's upper half, lie in two
// ranges that move by a constant, so sixteen characters go at a time (32 with
// AVX2); a block with any other upper-half code goes through the table.
// With AVX-512 every character goes through the table, 64 at a time.
void OemToAnsiInPlace(std::string& text) {
  using Block = unsigned char __attribute__((vector_size(16)));
  const ByteTable& table = OemTable();
  char* p = text.data();
  const size_t n = text.size();
  size_t i = 0;
  const VectorLevel level = VectorsInUse();
#if defined(__x86_64__)
  if (level >= VectorLevel::kAvx512) return TableInPlaceWidest(p, n, table);
  if (level >= VectorLevel::kAvx2) i = OemBlocksInPlace(p, n, table);
#endif
  for (; level >= VectorLevel::kSse2 && i + sizeof(Block) <= n; i += sizeof(Block)) {
    Block v;
    std::memcpy(&v, p + i, sizeof v);
    const Block low = (v >= 0x80) & (v <= 0xAF);   // А..п: +0x40
    const Block high = (v >= 0xE0) & (v <= 0xEF);  // р..я: +0x10
    const Block other = (v >= 0x80) & ~low & ~high;
    uint64_t any[2];
    std::memcpy(any, &other, sizeof any);
    if ((any[0] | any[1]) != 0) {
      for (size_t k = i; k < i + sizeof(Block); ++k) {
        p[k] = table[static_cast<unsigned char>(p[k])];
      }
      continue;
    }
    v += (low & 0x40) | (high & 0x10);
    std::memcpy(p + i, &v, sizeof v);
  }
  for (; i < n; ++i) p[i] = table[static_cast<unsigned char>(p[i])];
}

#if defined(__x86_64__)
// The letters, nearly all of a KOI8-R text's upper half, are 0xC0..0xDF
// small and 0xE0..0xFF capital in one order of their own, which a shuffle
// looks up sixteen at a time (CP1251 puts each capital 0x20 below its small
// letter); a block with any other upper-half code goes through the table.
// Returns where it stopped: the last bytes, fewer than a block, are left.
__attribute__((target("ssse3"))) size_t Koi8rLettersInPlace(char* p, size_t n,
                                                            const ByteTable& table) {
  alignas(16) unsigned char small[32];
  for (int i = 0; i < 32; ++i) small[i] = static_cast<unsigned char>(table[0xC0 + i]);
  const __m128i first = _mm_load_si128(reinterpret_cast<const __m128i*>(small));
  const __m128i second = _mm_load_si128(reinterpret_cast<const __m128i*>(small + 16));
  const __m128i nibble = _mm_set1_epi8(0x0F);
  const __m128i bit4 = _mm_set1_epi8(0x10);
  const __m128i bit5 = _mm_set1_epi8(0x20);
  const __m128i top = _mm_set1_epi8(static_cast<char>(0xC0));
  size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const __m128i upper = _mm_cmplt_epi8(v, _mm_setzero_si128());       // 0x80..0xFF
    const __m128i letter = _mm_cmpeq_epi8(_mm_and_si128(v, top), top);  // 0xC0..0xFF
    if (_mm_movemask_epi8(_mm_andnot_si128(letter, upper)) != 0) {
      for (size_t k = i; k < i + 16; ++k) p[k] = table[static_cast<unsigned char>(p[k])];
      continue;
    }
    const __m128i index = _mm_and_si128(v, nibble);
    const __m128i in_second = _mm_cmpeq_epi8(_mm_and_si128(v, bit4), bit4);
    const __m128i lower = _mm_or_si128(_mm_and_si128(in_second, _mm_shuffle_epi8(second, index)),
                                       _mm_andnot_si128(in_second, _mm_shuffle_epi8(first, index)));
    const __m128i converted = _mm_sub_epi8(lower, _mm_and_si128(v, bit5));
    const __m128i out = _mm_or_si128(_mm_and_si128(letter, converted), _mm_andnot_si128(letter, v));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), out);
  }
  return i;
}

// The same 32 characters at a time.
__attribute__((target("avx2"))) size_t Koi8rLettersInPlaceWide(char* p, size_t n,
                                                               const ByteTable& table) {
  alignas(16) unsigned char small[32];
  for (int i = 0; i < 32; ++i) small[i] = static_cast<unsigned char>(table[0xC0 + i]);
  const __m256i first =
      _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(small)));
  const __m256i second =
      _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(small + 16)));
  const __m256i nibble = _mm256_set1_epi8(0x0F);
  const __m256i bit4 = _mm256_set1_epi8(0x10);
  const __m256i bit5 = _mm256_set1_epi8(0x20);
  const __m256i top = _mm256_set1_epi8(static_cast<char>(0xC0));
  const __m256i zero = _mm256_setzero_si256();
  size_t i = 0;
  for (; i + 32 <= n; i += 32) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
    const __m256i upper = _mm256_cmpgt_epi8(zero, v);                         // 0x80..0xFF
    const __m256i letter = _mm256_cmpeq_epi8(_mm256_and_si256(v, top), top);  // 0xC0..0xFF
    if (_mm256_movemask_epi8(_mm256_andnot_si256(letter, upper)) != 0) {
      for (size_t k = i; k < i + 32; ++k) p[k] = table[static_cast<unsigned char>(p[k])];
      continue;
    }
    const __m256i index = _mm256_and_si256(v, nibble);
    const __m256i in_second = _mm256_cmpeq_epi8(_mm256_and_si256(v, bit4), bit4);
    const __m256i lower = _mm256_blendv_epi8(_mm256_shuffle_epi8(first, index),
                                             _mm256_shuffle_epi8(second, index), in_second);
    const __m256i converted = _mm256_sub_epi8(lower, _mm256_and_si256(v, bit5));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + i),
                        _mm256_blendv_epi8(v, converted, letter));
  }
  return i;
}
#endif

void Koi8rToAnsiInPlace(std::string& text) {
  const ByteTable& table = Koi8rTable();
  char* p = text.data();
  const size_t n = text.size();
  size_t i = 0;
#if defined(__x86_64__)
  const VectorLevel level = VectorsInUse();
  if (level >= VectorLevel::kAvx512) return TableInPlaceWidest(p, n, table);
  if (level >= VectorLevel::kAvx2) i = Koi8rLettersInPlaceWide(p, n, table);
  if (level >= VectorLevel::kSsse3) i += Koi8rLettersInPlace(p + i, n - i, table);
#endif
  for (; i < n; ++i) p[i] = table[static_cast<unsigned char>(p[i])];
}

}  // namespace chtets
