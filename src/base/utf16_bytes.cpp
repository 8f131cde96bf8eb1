#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/cp1251.h"
#include "base/cp1251_forms.h"
#include "base/cr_batch.h"
#include "base/line_ends.h"
#include "base/vector_level.h"

// UTF-16 bytes to CP1251, in the buffer they came in.

namespace chtets {
namespace {

constexpr size_t kBlock = 8;  // units in a block

// Cyrillic А..я (U+0410..U+044F) are CP1251 0xC0..0xFF.
constexpr uint16_t kCyrillicA = 0x0410;
constexpr uint16_t kCyrillicShift = 0x0410 - 0xC0;

#if defined(__x86_64__)
constexpr size_t kWideBlock = 32;    // units in a block of the AVX2 path
constexpr size_t kWidestBlock = 64;  // and of the AVX-512 path

// Converts blocks of kWidestBlock units from unit k on (of units) while each
// holds only ASCII but U+0000, and А..я, writing a byte each at o; returns
// the units taken. Each CR written is noted in ends at its place from out.
__attribute__((target(CHTETS_AVX512))) size_t ConvertWidestBlocks(const unsigned char* in, size_t k,
                                                                  size_t units, bool big_endian,
                                                                  char* o, const char* out,
                                                                  LineEnds& ends) {
  const size_t from = k;
  const __m512i cyrillic_a = _mm512_set1_epi16(static_cast<short>(kCyrillicA));
  const __m512i cyrillic_count = _mm512_set1_epi16(0x40);
  const __m512i one = _mm512_set1_epi16(1);
  const __m512i ascii_count = _mm512_set1_epi16(0x7F);
  const __m512i shift = _mm512_set1_epi16(kCyrillicShift);
  const __m512i cr = _mm512_set1_epi8('\r');
  CrBatch crs(ends);
  size_t* next_cr = crs.begin();
  for (; k + kWidestBlock <= units; k += kWidestBlock) {
    __m512i v0 = _mm512_loadu_si512(in + 2 * k);
    __m512i v1 = _mm512_loadu_si512(in + 2 * k + 64);
    if (big_endian) {
      v0 = _mm512_shldi_epi16(v0, v0, 8);
      v1 = _mm512_shldi_epi16(v1, v1, 8);
    }
    // Unsigned: a unit is in a range when what it lies past its start is
    // below the range's width.
    const __mmask32 cyr0 =
        _mm512_cmplt_epu16_mask(_mm512_sub_epi16(v0, cyrillic_a), cyrillic_count);
    const __mmask32 cyr1 =
        _mm512_cmplt_epu16_mask(_mm512_sub_epi16(v1, cyrillic_a), cyrillic_count);
    const __mmask32 ascii0 = _mm512_cmplt_epu16_mask(_mm512_sub_epi16(v0, one), ascii_count);
    const __mmask32 ascii1 = _mm512_cmplt_epu16_mask(_mm512_sub_epi16(v1, one), ascii_count);
    if (static_cast<uint32_t>((cyr0 | ascii0) & (cyr1 | ascii1)) != ~uint32_t{0}) break;
    const __m256i bytes0 = _mm512_cvtepi16_epi8(_mm512_mask_sub_epi16(v0, cyr0, v0, shift));
    const __m256i bytes1 = _mm512_cvtepi16_epi8(_mm512_mask_sub_epi16(v1, cyr1, v1, shift));
    const __m512i bytes = _mm512_inserti64x4(_mm512_castsi256_si512(bytes0), bytes1, 1);
    char* const block = o + (k - from);
    _mm512_storeu_si512(block, bytes);
    next_cr = crs.AddWideBlock(next_cr, _mm512_cmpeq_epi8_mask(bytes, cr),
                               static_cast<size_t>(block - out));
  }
  crs.Flush(next_cr);
  return k - from;
}

// The same kWideBlock units at a time with AVX2.
__attribute__((target("avx2"))) size_t ConvertWideBlocks(const unsigned char* in, size_t k,
                                                         size_t units, bool big_endian, char* o,
                                                         const char* out, LineEnds& ends) {
  const size_t from = k;
  const __m256i swap = _mm256_setr_epi8(1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14, 1, 0,
                                        3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14);
  const __m256i zero = _mm256_setzero_si256();
  const __m256i cyrillic_a = _mm256_set1_epi16(static_cast<short>(kCyrillicA));
  const __m256i one = _mm256_set1_epi16(1);
  const __m256i cyrillic_last = _mm256_set1_epi16(0x3F);
  const __m256i ascii_last = _mm256_set1_epi16(0x7E);
  const __m256i shift = _mm256_set1_epi16(kCyrillicShift);
  const __m256i cr = _mm256_set1_epi8('\r');
  CrBatch crs(ends);
  size_t* next_cr = crs.begin();
  for (; k + kWideBlock <= units; k += kWideBlock) {
    __m256i v0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + 2 * k));
    __m256i v1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + 2 * k + 32));
    if (big_endian) {
      v0 = _mm256_shuffle_epi8(v0, swap);
      v1 = _mm256_shuffle_epi8(v1, swap);
    }
    // Unsigned: a unit is in a range when what it lies past its start
    // saturates to zero once the range's width is taken off.
    const __m256i cyr0 = _mm256_cmpeq_epi16(
        _mm256_subs_epu16(_mm256_sub_epi16(v0, cyrillic_a), cyrillic_last), zero);
    const __m256i cyr1 = _mm256_cmpeq_epi16(
        _mm256_subs_epu16(_mm256_sub_epi16(v1, cyrillic_a), cyrillic_last), zero);
    const __m256i ascii0 =
        _mm256_cmpeq_epi16(_mm256_subs_epu16(_mm256_sub_epi16(v0, one), ascii_last), zero);
    const __m256i ascii1 =
        _mm256_cmpeq_epi16(_mm256_subs_epu16(_mm256_sub_epi16(v1, one), ascii_last), zero);
    const __m256i ok =
        _mm256_and_si256(_mm256_or_si256(cyr0, ascii0), _mm256_or_si256(cyr1, ascii1));
    if (_mm256_movemask_epi8(ok) != -1) break;
    const __m256i c0 = _mm256_sub_epi16(v0, _mm256_and_si256(cyr0, shift));
    const __m256i c1 = _mm256_sub_epi16(v1, _mm256_and_si256(cyr1, shift));
    // The pack works lane by lane: the quarters are put back in order.
    const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(c0, c1), 0xD8);
    char* const block = o + (k - from);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(block), bytes);
    next_cr = crs.AddBlock(
        next_cr, static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(bytes, cr))),
        static_cast<size_t>(block - out));
  }
  crs.Flush(next_cr);
  return k - from;
}
#endif

}  // namespace

// A block of eight units that are all ASCII (U+0000 aside, which becomes a
// space) or Cyrillic А..я, nearly every block of a Russian text, becomes
// eight bytes at once (32 with AVX2, 64 with AVX-512); any other block goes
// unit by unit. The output of a
// unit (at most two characters) never passes the unit's own two bytes, so
// what is written never overtakes what is still to be read.
void Utf16BytesToCp1251InPlace(std::string& text, size_t skip, bool big_endian, LineEnds* ends) {
  LineEnds none;
  if (ends == nullptr) ends = &none;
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
  const VectorLevel level = VectorsInUse();
#if defined(__x86_64__)
  const size_t wide = level >= VectorLevel::kAvx512 ? kWidestBlock
                      : level >= VectorLevel::kAvx2 ? kWideBlock
                                                    : 0;
#endif
  size_t narrow_until = 0;  // past a wide block that held other units
  while (k < units) {
#if defined(__x86_64__)
    if (wide != 0 && k >= narrow_until && k + wide <= units) {
      const size_t taken = wide == kWidestBlock
                               ? ConvertWidestBlocks(in, k, units, big_endian, o, out, *ends)
                               : ConvertWideBlocks(in, k, units, big_endian, o, out, *ends);
      o += taken;
      k += taken;
      if (taken > 0) continue;
      narrow_until = k + wide;
    }
#endif
#if defined(__SSE2__)
    if (level >= VectorLevel::kSse2 && k + kBlock <= units) {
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
        // Two mask bits a unit: the lower one of each pair tells a CR.
        for (auto crs = static_cast<unsigned>(
                            _mm_movemask_epi8(_mm_cmpeq_epi16(v, _mm_set1_epi16('\r')))) &
                        0x5555u;
             crs != 0; crs &= crs - 1) {
          ends->Add(static_cast<size_t>(o - out) + static_cast<size_t>(__builtin_ctz(crs)) / 2);
        }
        o += kBlock;
        k += kBlock;
        continue;
      }
    }
#endif
    // Unit by unit to the end of this block; a surrogate pair may reach past it.
    const size_t end = std::min(units, k + kBlock);
    while (k < end) {
      const char32_t c = NextUtf16Char(units, unit, k);
      char* const from = o;
      o = PutCp1251Form(o, c);
      for (char* p = from; p < o; ++p) {
        if (*p == '\r') ends->Add(static_cast<size_t>(p - out));
      }
    }
  }
  text.resize(static_cast<size_t>(o - out));
}

}  // namespace chtets
