#include "core/russian_utf8_blocks.h"

#include <array>
#include <cstdint>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace chtets {

#if defined(__x86_64__)

namespace {

// For each set of kept bytes of an 8-byte half, their positions packed to
// the front.
struct CompactTable {
  alignas(8) std::array<std::array<uint8_t, 8>, 256> positions{};
  constexpr CompactTable() {
    for (int keep = 0; keep < 256; ++keep) {
      int k = 0;
      for (int bit = 0; bit < 8; ++bit) {
        if (keep & (1 << bit)) positions[keep][k++] = static_cast<uint8_t>(bit);
      }
    }
  }
};
constexpr CompactTable kCompact;

}  // namespace

bool CanConvertRussianBlocks() {
  static const bool can = [] {
    __builtin_cpu_init();  // a conversion may run before the program's constructors
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
  }();
  return can;
}

namespace {

// The bytes that a half of a block keeps, packed to the front of out.
__attribute__((target("avx2,popcnt"))) inline size_t PackHalf(__m128i r, unsigned keep, char* out) {
  const unsigned keep_low = keep & 0xFF;
  const unsigned keep_high = (keep >> 8) & 0xFF;
  const __m128i low = _mm_shuffle_epi8(
      r, _mm_loadl_epi64(reinterpret_cast<const __m128i*>(kCompact.positions[keep_low].data())));
  const __m128i high = _mm_shuffle_epi8(
      r, _mm_add_epi8(_mm_loadl_epi64(
                          reinterpret_cast<const __m128i*>(kCompact.positions[keep_high].data())),
                      _mm_set1_epi8(8)));
  const auto low_count = static_cast<size_t>(__builtin_popcount(keep_low));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out), low);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out + low_count), high);
  return low_count + static_cast<size_t>(__builtin_popcount(keep_high));
}

// One block of 32 bytes as ConvertRussianBlocks takes it: the bytes taken,
// 0 when the block holds anything else.
__attribute__((target("avx2,popcnt"))) inline size_t ConvertBlock(const unsigned char* in,
                                                                  char* out, size_t lag,
                                                                  size_t& written,
                                                                  size_t& letters) {
  const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in));
  const auto high = static_cast<uint32_t>(_mm256_movemask_epi8(v));
  const auto nul =
      static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, _mm256_setzero_si256())));
  if (high == 0) {
    if (nul != 0) return 0;
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), v);
    written = 32;
    letters = 0;
    return 32;
  }
  const __m256i lead_bytes =
      _mm256_cmpeq_epi8(_mm256_and_si256(v, _mm256_set1_epi8(static_cast<char>(0xFE))),
                        _mm256_set1_epi8(static_cast<char>(0xD0)));
  uint32_t lead = static_cast<uint32_t>(_mm256_movemask_epi8(lead_bytes));
  // A last letter that goes on in the next block is left to it. The block
  // writes 32 bytes; converting in place, the 32nd must not be the byte left
  // to the next block.
  const uint32_t cut = lead >> 31;
  if (cut > lag) return 0;
  const size_t taken = 32 - cut;
  const uint32_t taken_mask = 0xFFFFFFFFu >> cut;
  lead &= taken_mask;
  const uint32_t cont = high & ~lead & taken_mask;
  if ((lead << 1) != cont || (nul & taken_mask) != 0) return 0;

  // А..п are D0 90..BF, р..я D1 80..8F: the second byte, 0x40 more after D1,
  // lies in 90..CF, and 0x30 more is the letter in CP1251. Ё and ё, rare in
  // books, go the slower way.
  const __m256i d1 = _mm256_cmpeq_epi8(v, _mm256_set1_epi8(static_cast<char>(0xD1)));
  const __m256i after_d1 = _mm256_alignr_epi8(d1, _mm256_permute2x128_si256(d1, d1, 0x08), 15);
  const __m256i t = _mm256_add_epi8(v, _mm256_and_si256(after_d1, _mm256_set1_epi8(0x40)));
  const __m256i offset = _mm256_sub_epi8(t, _mm256_set1_epi8(static_cast<char>(0x90)));
  const __m256i letter = _mm256_cmpeq_epi8(_mm256_min_epu8(offset, _mm256_set1_epi8(0x3F)), offset);
  if ((static_cast<uint32_t>(_mm256_movemask_epi8(letter)) & cont) != cont) return 0;
  const __m256i second =
      _mm256_andnot_si256(lead_bytes, _mm256_cmpgt_epi8(_mm256_setzero_si256(), v));
  const __m256i r = _mm256_blendv_epi8(v, _mm256_add_epi8(t, _mm256_set1_epi8(0x30)), second);

  // Drop the lead bytes: each quarter packs its kept bytes to its front.
  const uint32_t keep = ~lead & taken_mask;
  written = PackHalf(_mm256_castsi256_si128(r), keep & 0xFFFF, out);
  written += PackHalf(_mm256_extracti128_si256(r, 1), keep >> 16, out + written);
  letters = static_cast<size_t>(__builtin_popcount(lead));
  return taken;
}

}  // namespace

__attribute__((target("avx2,popcnt"))) size_t ConvertRussianBlocks(const unsigned char* in,
                                                                   size_t n, char* out, size_t lag,
                                                                   size_t& written,
                                                                   size_t& letters) {
  size_t taken = 0;
  written = 0;
  letters = 0;
  while (taken + kRussianBlock <= n) {
    size_t block_written = 0;
    size_t block_letters = 0;
    const size_t block = ConvertBlock(in + taken, out + written, lag + taken - written,
                                      block_written, block_letters);
    if (block == 0) break;
    taken += block;
    written += block_written;
    letters += block_letters;
  }
  return taken;
}

#else

bool CanConvertRussianBlocks() { return false; }

size_t ConvertRussianBlocks(const unsigned char*, size_t, char*, size_t, size_t& written,
                            size_t& letters) {
  written = letters = 0;
  return 0;
}

#endif

}  // namespace chtets
