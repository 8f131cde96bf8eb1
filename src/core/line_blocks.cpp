/*
 * Finds and counts CRs with AVX2 instructions, in text of one-byte or two-byte units. Counting
 * picks the AVX2 or the baseline loop at run time, while the block loop leaves that check to its
 * caller. The block loop turns 64 bytes into a bit mask, works on local copies of the caller's
 * BlockRun and writes positions straight into the FoundCrs buffer, handing both back at the end.
 */
#include "core/line_blocks.h"

#include "base/vector_level.h"
#include "core/line_reach.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace chtets::line_blocks {

#if defined(__x86_64__)
namespace {

// UnitsEqual of a whole block for CR, 32 bytes at a time.
template <size_t kUnit>
__attribute__((target("avx2"))) inline uint64_t Avx2CrBits(const char* p, const __m256i& cr) {
  const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
  const __m256i ea = kUnit == 1 ? _mm256_cmpeq_epi8(a, cr) : _mm256_cmpeq_epi16(a, cr);
  const __m256i eb = kUnit == 1 ? _mm256_cmpeq_epi8(b, cr) : _mm256_cmpeq_epi16(b, cr);
  // The cast to uint32_t comes before widening: movemask returns an int, and a set top bit would
  // otherwise be sign-extended over the upper half.
  const uint64_t bits = static_cast<uint32_t>(_mm256_movemask_epi8(ea)) |
                        static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(eb))) << 32;
  // A 16-bit match sets two mask bits; keeping the even one counts each CR once, at its unit's
  // first byte.
  return kUnit == 1 ? bits : bits & 0x5555555555555555ull;
}

// The CR unit in every lane.
template <size_t kUnit>
__attribute__((target("avx2"))) inline void SetAvx2Cr(size_t cr_at, __m256i& cr) {
  cr = kUnit == 1 ? _mm256_set1_epi8('\r')
                  : _mm256_set1_epi16(static_cast<short>(cr_at == 0 ? '\r' : '\r' << 8));
}

// CountCrs, 32 bytes at a time.
template <size_t kUnit>
__attribute__((target("avx2"))) size_t CountCrsAvx2(const char* p, size_t n, size_t cr_at) {
  __m256i cr;
  SetAvx2Cr<kUnit>(cr_at, cr);
  size_t count = 0;
  size_t k = 0;
  // Counts add up in 8-bit (bytes) or 16-bit (units) lanes for at most 255
  // steps, then are summed.
  while (k + 32 <= n) {
    const size_t steps = std::min<size_t>((n - k) / 32, 255);
    __m256i sum = _mm256_setzero_si256();
    for (size_t s = 0; s < steps; ++s, k += 32) {
      const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + k));
      // A match is -1 in its lane, so subtracting it adds one; a 256th step could wrap an 8-bit
      // lane to 0.
      sum = kUnit == 1 ? _mm256_sub_epi8(sum, _mm256_cmpeq_epi8(x, cr))
                       : _mm256_sub_epi16(sum, _mm256_cmpeq_epi16(x, cr));
    }
    // Lane counts of at most 255 survive the narrowing to bytes, which the byte sum below needs.
    if (kUnit == 2) sum = _mm256_packus_epi16(sum, _mm256_setzero_si256());
    const __m256i total = _mm256_sad_epu8(sum, _mm256_setzero_si256());
    count += static_cast<size_t>(_mm256_extract_epi64(total, 0)) +
             static_cast<size_t>(_mm256_extract_epi64(total, 1)) +
             static_cast<size_t>(_mm256_extract_epi64(total, 2)) +
             static_cast<size_t>(_mm256_extract_epi64(total, 3));
  }
  return count + CountCrs<kUnit>(p + k, n - k, cr_at);
}
}  // namespace

bool HasAvx2() { return VectorsInUse() >= VectorLevel::kAvx2; }

template <size_t kUnit>
__attribute__((target("avx2"))) void TakeBlocksAvx2(const char* p, size_t base, size_t whole,
                                                     size_t cr_at, size_t lines, BlockRun& run,
                                                     FoundCrs& found) {
  __m256i cr;
  SetAvx2Cr<kUnit>(cr_at, cr);
  size_t at = run.at;
  size_t count = run.crs;
  size_t line_start = run.line_start;
  size_t last_cr = run.last_cr;
  const bool note = found.notes();
  size_t* w = found.Next();
  const size_t* const full = found.Full();
  for (; at + kBlock <= whole; at += kBlock) {
    uint64_t bits = Avx2CrBits<kUnit>(p + (at - base), cr);
    // No length check here: a line grown too long is noticed at its next CR, or by ScanUnits after
    // its loop.
    if (bits == 0) continue;
    const size_t first = at + static_cast<size_t>(__builtin_ctzll(bits));
    // Breaking before anything is updated leaves this block wholly to the caller. With lines =
    // 1000, a count of 936 already stops, since 64 more CRs could reach 1000.
    if (count + kBlock >= lines || first - line_start > kLongestFileLine) break;
    // For one-byte units, CRs at bits 5 and 20 of the block at 128 give first 133, last_cr 148 and
    // line_start 149.
    last_cr = at + static_cast<size_t>(63 - __builtin_clzll(bits));
    line_start = last_cr + kUnit;
    if (!note) {
      count += Ones(bits);
      continue;
    }
    // At full exactly 64 slots remain, enough for any block. Flush reads the count Wrote sets and
    // empties the buffer, so w is fetched again.
    if (w > full) {
      found.Wrote(w);
      found.Flush();
      w = found.Next();
    }
    const size_t* const from = w;
    for (; bits != 0; bits &= bits - 1) *w++ = at + static_cast<size_t>(__builtin_ctzll(bits));
    count += static_cast<size_t>(w - from);
  }
  // Without this, positions written since the last flush would never reach the table.
  if (note) found.Wrote(w);
  run = {at, count, line_start, last_cr};
}

template void TakeBlocksAvx2<1>(const char*, size_t, size_t, size_t, size_t, BlockRun&,
                                FoundCrs&);
template void TakeBlocksAvx2<2>(const char*, size_t, size_t, size_t, size_t, BlockRun&,
                                FoundCrs&);
#endif

// CountCrs at the processor's best.
template <size_t kUnit>
size_t CountCrsFast(const char* p, size_t n, size_t cr_at) {
#if defined(__x86_64__)
  if (HasAvx2()) return CountCrsAvx2<kUnit>(p, n, cr_at);
#endif
  return CountCrs<kUnit>(p, n, cr_at);
}

template size_t CountCrsFast<1>(const char*, size_t, size_t);
template size_t CountCrsFast<2>(const char*, size_t, size_t);

}  // namespace chtets::line_blocks
