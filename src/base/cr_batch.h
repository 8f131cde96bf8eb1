#pragma once

#include <algorithm>
#include <cstddef>

#include "base/line_ends.h"

#if defined(__x86_64__)
// GCC 12's AVX-512 intrinsics leave a register they fill undefined on
// purpose, and then warn of it where they are inlined.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>
#pragma GCC diagnostic pop

// The instructions of the conversions' AVX-512 level (VectorLevel::kAvx512).
#define CHTETS_AVX512 "avx512f,avx512bw,avx512vbmi,avx512vbmi2,avx2,bmi,bmi2,popcnt"
#endif

namespace chtets {

// CRs gathered in a batch, for a conversion that finds them a block of at
// most kBlock characters at a time: they go to ends a batch at a time,
// without a look at the limit and at the vector's room for each. The
// conversion keeps where the next CR goes (in a register: a place kept in
// the batch would be read back after each store of a CR) and hands the
// batch on with Flush when it is done.
class CrBatch {
 public:
  static constexpr size_t kBlock = 64;

  explicit CrBatch(LineEnds& ends) : ends_(ends) {}
  CrBatch(const CrBatch&) = delete;
  CrBatch& operator=(const CrBatch&) = delete;

  // Where the first CRs go.
  size_t* begin() { return found_; }

  // Makes room for a next block after the CRs up to end; returns where the
  // next go.
  size_t* Room(size_t* end) { return end > found_ + (kRoom - kBlock) ? Flush(end) : end; }

  // Notes at `at` the CRs of a block of characters that begins at offset:
  // bit k of crs set for a CR at offset + k. Returns where the next go.
  size_t* AddBlock(size_t* at, unsigned long long crs, size_t offset) {
    for (; crs != 0; crs &= crs - 1) *at++ = offset + static_cast<size_t>(__builtin_ctzll(crs));
    return Room(at);
  }

#if defined(__x86_64__)
  // The same with AVX-512: up to eight at once without a branch on where
  // they are, which the CRs of a text (a line or two a block) would
  // mispredict.
  __attribute__((target(CHTETS_AVX512), always_inline)) size_t* AddWideBlock(size_t* at,
                                                                             unsigned long long crs,
                                                                             size_t offset) {
    const auto count = static_cast<size_t>(__builtin_popcountll(crs));
    if (count <= 2) {
      // Most blocks of prose or verse: two places written whatever the
      // count, a block without a CR writing past them (a count of trailing
      // zeros of 0 is 64), with no branch on the count and no vector.
      at[0] = offset + _tzcnt_u64(crs);
      at[1] = offset + _tzcnt_u64(_blsr_u64(crs));
      return Room(at + count);
    }
    if (count > 8) return AddBlock(at, crs, offset);
    const __m512i places = _mm512_maskz_compress_epi8(
        crs, _mm512_set_epi8(63, 62, 61, 60, 59, 58, 57, 56, 55, 54, 53, 52, 51, 50, 49, 48, 47, 46,
                             45, 44, 43, 42, 41, 40, 39, 38, 37, 36, 35, 34, 33, 32, 31, 30, 29, 28,
                             27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10,
                             9, 8, 7, 6, 5, 4, 3, 2, 1, 0));
    _mm512_storeu_si512(at, _mm512_add_epi64(_mm512_cvtepu8_epi64(_mm512_castsi512_si128(places)),
                                             _mm512_set1_epi64(static_cast<long long>(offset))));
    return Room(at + count);
  }
#endif

  // Hands the CRs from begin() to end to ends, as many as its limit keeps;
  // returns begin().
  size_t* Flush(size_t* end) {
    const auto count = static_cast<size_t>(end - found_);
    const size_t room = ends_.limit - std::min(ends_.limit, ends_.crs.size());
    ends_.crs.insert(ends_.crs.end(), found_, found_ + std::min(count, room));
    return found_;
  }

 private:
  static constexpr size_t kRoom = 1024;
  LineEnds& ends_;
  size_t found_[kRoom];
};

}  // namespace chtets
