#pragma once

// The pieces of LineReach's block scan (line_reach.cpp) that have a faster
// form for processors with AVX2, kept apart so that form is built on its own.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/line_splitter.h"
#include "core/line_store.h"
#include "core/noted_lines.h"

namespace chtets::line_blocks {

// The bytes looked at together: each gets a bit of a 64-bit mask.
constexpr size_t kBlock = 64;

// The bits set in x (a bit count without a call, on any processor).
inline size_t Ones(uint64_t x) {
  x -= (x >> 1) & 0x5555555555555555ull;
  x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
  x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
  return static_cast<size_t>((x * 0x0101010101010101ull) >> 56);
}

// How many units of p[0, n) are CRs (n a whole number of units).
template <size_t kUnit>
size_t CountCrs(const char* p, size_t n, size_t cr_at) {
  size_t count = 0;
  size_t k = 0;
#if defined(__SSE2__)
  // Byte counts add up in 8-bit lanes for at most 255 blocks, unit counts in
  // 16-bit lanes; then they are summed.
  const __m128i v = kUnit == 1 ? _mm_set1_epi8('\r')
                               : _mm_set1_epi16(static_cast<short>(cr_at == 0 ? '\r' : '\r' << 8));
  while (k + 16 <= n) {
    const size_t blocks = std::min<size_t>((n - k) / 16, 255);
    __m128i sum = _mm_setzero_si128();
    for (size_t b = 0; b < blocks; ++b, k += 16) {
      const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k));
      sum = kUnit == 1 ? _mm_sub_epi8(sum, _mm_cmpeq_epi8(x, v))
                       : _mm_sub_epi16(sum, _mm_cmpeq_epi16(x, v));
    }
    if (kUnit == 2) sum = _mm_packus_epi16(sum, _mm_setzero_si128());
    const __m128i total = _mm_sad_epu8(sum, _mm_setzero_si128());
    count += static_cast<size_t>(_mm_cvtsi128_si32(total)) +
             static_cast<size_t>(_mm_cvtsi128_si32(_mm_srli_si128(total, 8)));
  }
#endif
  for (; k + kUnit <= n; k += kUnit) {
    count += kUnit == 1 ? p[k] == '\r' : p[k + cr_at] == '\r' && p[k + 1 - cr_at] == '\0';
  }
  return count;
}

// CRs found, kept together until the lines they end go to a table.
class FoundCrs {
 public:
  // The lines go to table (none when it is null), bytes holding the file
  // from its first byte; next says where the next begins.
  FoundCrs(std::vector<LineStore::Piece>* table, std::string* first_bytes, const char* bytes,
           NextLine& next)
      : table_(table), first_bytes_(first_bytes), bytes_(bytes), next_(next) {}
  ~FoundCrs() { Flush(); }
  FoundCrs(const FoundCrs&) = delete;
  FoundCrs& operator=(const FoundCrs&) = delete;

  // The CRs of a block's mask, the block at `at`.
  // Returns how many there were.
  size_t Add(uint64_t crs, size_t at) {
    if (table_ == nullptr) return Ones(crs);
    if (n_ + kBlock > kKept) Flush();
    const size_t from = n_;
    for (; crs != 0; crs &= crs - 1) kept_[n_++] = at + static_cast<size_t>(__builtin_ctzll(crs));
    return n_ - from;
  }

  // Whether the CRs are noted, not only counted.
  bool notes() const { return table_ != nullptr; }
  // For writing CRs straight in: where the next goes; past Full() a block's
  // CRs may not fit, and Flush must make room first. Wrote tells where the
  // writing ended.
  size_t* Next() { return kept_ + n_; }
  const size_t* Full() const { return kept_ + (kKept - kBlock); }
  void Wrote(const size_t* end) { n_ = static_cast<size_t>(end - kept_); }

  // The lines the CRs kept end go to the table.
  void Flush() {
    if (table_ == nullptr || n_ == 0) return;
    AddNotedFileLines(kept_, n_, bytes_, next_, *table_, first_bytes_);
    n_ = 0;
  }

 private:
  static constexpr size_t kKept = 1024;
  std::vector<LineStore::Piece>* table_;
  std::string* first_bytes_;
  const char* bytes_;
  NextLine& next_;
  size_t kept_[kKept];
  size_t n_ = 0;
};

// Where the block loop stands past the first line.
struct BlockRun {
  size_t at;  // the next block
  size_t crs;
  size_t line_start;
  size_t last_cr;
};

#if defined(__x86_64__)
// Whether the vector level in use (VectorsInUse of base/vector_level.h) takes
// AVX2, for TakeBlocksAvx2.
bool HasAvx2();

// The block loop's taking of whole blocks at once (LineReach::ScanUnits),
// past the first line, from run.at on over the whole blocks before whole, p
// holding the file's bytes from base: it stops at the first block that holds
// a CR that may end the last line or a line too long, for the loop to look
// at. Every CR taken goes to found. Only where HasAvx2().
template <size_t kUnit>
void TakeBlocksAvx2(const char* p, size_t base, size_t whole, size_t cr_at, size_t lines,
                    BlockRun& run, FoundCrs& found);
#endif

// CountCrs at the processor's best.
template <size_t kUnit>
size_t CountCrsFast(const char* p, size_t n, size_t cr_at);

}  // namespace chtets::line_blocks
