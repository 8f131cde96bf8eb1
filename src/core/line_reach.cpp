#include "core/line_reach.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "core/line_splitter.h"

namespace chtets {
namespace {

// The first line's LFs that settle its cut: one past the pieces taken.
constexpr size_t kFirstLineLfs = static_cast<size_t>(kFileLines.max_split_pieces) + 1;
// The units past the last line's CR that tell whether an LF belongs to it
// and whether the text goes on.
// (A few more than the LF and one unit need, so that a UTF-8 character
// begun there is read whole.)
constexpr size_t kUnitsPastLastCr = 8;

// The bytes looked at together: each gets a bit of a 64-bit mask.
constexpr size_t kBlock = 64;

// Bits of the units of p[0, n) (n <= kBlock) that are c: a bit for each byte
// that is c, or for UTF-16 (kUnit 2) one at the first byte of each unit that
// is c, c standing at its byte cr_at and the other byte zero.
template <size_t kUnit>
inline uint64_t UnitsEqual(const char* p, size_t n, char c, size_t cr_at) {
  constexpr uint64_t kEven = 0x5555555555555555ull;
#if defined(__SSE2__)
  if (n == kBlock) {
    const __m128i v = kUnit == 1 ? _mm_set1_epi8(c)
                                 : _mm_set1_epi16(static_cast<short>(cr_at == 0 ? c : c << 8));
    const auto part = [p, v](int k) {
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
      const __m128i eq = kUnit == 1 ? _mm_cmpeq_epi8(b, v) : _mm_cmpeq_epi16(b, v);
      return static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(eq))) << (16 * k);
    };
    const uint64_t bits = part(0) | part(1) | part(2) | part(3);
    return kUnit == 1 ? bits : bits & kEven;
  }
#endif
  uint64_t bits = 0;
  for (size_t k = 0; k + kUnit <= n; k += kUnit) {
    const bool is_c = kUnit == 1 ? p[k] == c : p[k + cr_at] == c && p[k + 1 - cr_at] == '\0';
    bits |= static_cast<uint64_t>(is_c) << k;
  }
  return bits;
}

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

// Where the last CR unit of p[0, n) stands (n a whole number of units); n
// when there is none.
template <size_t kUnit>
size_t LastCr(const char* p, size_t n, size_t cr_at) {
  for (size_t end = n; end > 0;) {
    const size_t start = end > kBlock ? end - kBlock : 0;
    const uint64_t crs = UnitsEqual<kUnit>(p + start, end - start, '\r', cr_at);
    if (crs != 0) return start + static_cast<size_t>(63 - __builtin_clzll(crs));
    end = start;
  }
  return n;
}

// CRs found, kept together until the lines they end go to a table.
class FoundCrs {
 public:
  // The lines go to table (none when it is null), bytes holding the file
  // from its first byte; next_line and after_cr say where the next begins.
  FoundCrs(std::vector<LineStore::Piece>* table, std::string* first_bytes, const char* bytes,
           size_t& next_line, bool& after_cr)
      : table_(table),
        first_bytes_(first_bytes),
        bytes_(bytes),
        next_line_(next_line),
        after_cr_(after_cr) {}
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

  // The lines the CRs kept end go to the table. The byte after a CR is
  // looked at (for an LF) once the next CR is found, so it is always read.
  void Flush() {
    if (table_ == nullptr || n_ == 0) return;
    const size_t lines = static_cast<size_t>(kFileLines.max_lines);
    const size_t taken = table_->size() - std::min(table_->size(), size_t{1});
    const size_t room = lines - std::min(lines, taken);
    // Kept in locals: the table's pieces are of the same type as the CRs.
    size_t start = next_line_;
    bool after_cr = after_cr_;
    const char* const bytes = bytes_;
    const size_t* const crs = kept_;
    const size_t n = std::min(n_, room);
    std::vector<LineStore::Piece>& table = *table_;
    const size_t firsts = first_bytes_ != nullptr ? first_bytes_->size() : 0;
    if (first_bytes_ != nullptr) first_bytes_->resize(firsts + n);
    char* const first = first_bytes_ != nullptr ? first_bytes_->data() + firsts : nullptr;
    for (size_t k = 0; k < n; ++k) {
      const size_t cr = crs[k];
      if (after_cr && bytes[start] == '\n') ++start;
      table.push_back({start, cr - start});
      if (first != nullptr) first[k] = bytes[start];
      start = cr + 1;
      after_cr = true;
    }
    next_line_ = start;
    after_cr_ = after_cr;
    n_ = 0;
  }

 private:
  static constexpr size_t kKept = 1024;
  std::vector<LineStore::Piece>* table_;
  std::string* first_bytes_;
  const char* bytes_;
  size_t& next_line_;
  bool& after_cr_;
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
bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

// UnitsEqual of a whole block for CR, 32 bytes at a time.
template <size_t kUnit>
__attribute__((target("avx2"))) inline uint64_t Avx2CrBits(const char* p, __m256i cr) {
  const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
  const __m256i ea = kUnit == 1 ? _mm256_cmpeq_epi8(a, cr) : _mm256_cmpeq_epi16(a, cr);
  const __m256i eb = kUnit == 1 ? _mm256_cmpeq_epi8(b, cr) : _mm256_cmpeq_epi16(b, cr);
  const uint64_t bits = static_cast<uint32_t>(_mm256_movemask_epi8(ea)) |
                        static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(eb))) << 32;
  return kUnit == 1 ? bits : bits & 0x5555555555555555ull;
}

template <size_t kUnit>
__attribute__((target("avx2"))) inline __m256i Avx2Cr(size_t cr_at) {
  return kUnit == 1 ? _mm256_set1_epi8('\r')
                    : _mm256_set1_epi16(static_cast<short>(cr_at == 0 ? '\r' : '\r' << 8));
}

// The block loop's taking of whole blocks at once (ScanUnits), past the
// first line, from run.at on over the whole blocks before whole, p holding
// the file's bytes from base: it stops at the first block that holds a CR
// that may end the last line or a line too long, for the loop to look at.
template <size_t kUnit>
__attribute__((target("avx2"))) void TakeBlocksAvx2(const char* p, size_t base, size_t whole,
                                                     size_t cr_at, size_t lines, BlockRun& run,
                                                     FoundCrs& found) {
  const __m256i cr = Avx2Cr<kUnit>(cr_at);
  size_t at = run.at;
  size_t count = run.crs;
  size_t line_start = run.line_start;
  size_t last_cr = run.last_cr;
  const bool note = found.notes();
  size_t* w = found.Next();
  const size_t* const full = found.Full();
  for (; at + kBlock <= whole; at += kBlock) {
    uint64_t bits = Avx2CrBits<kUnit>(p + (at - base), cr);
    if (bits == 0) continue;
    const size_t first = at + static_cast<size_t>(__builtin_ctzll(bits));
    if (count + kBlock >= lines || first - line_start > kLongestFileLine) break;
    last_cr = at + static_cast<size_t>(63 - __builtin_clzll(bits));
    line_start = last_cr + kUnit;
    if (!note) {
      count += Ones(bits);
      continue;
    }
    if (w > full) {
      found.Wrote(w);
      found.Flush();
      w = found.Next();
    }
    const size_t* const from = w;
    for (; bits != 0; bits &= bits - 1) *w++ = at + static_cast<size_t>(__builtin_ctzll(bits));
    count += static_cast<size_t>(w - from);
  }
  if (note) found.Wrote(w);
  run = {at, count, line_start, last_cr};
}

// CountCrs, 32 bytes at a time.
template <size_t kUnit>
__attribute__((target("avx2"))) size_t CountCrsAvx2(const char* p, size_t n, size_t cr_at) {
  const __m256i cr = Avx2Cr<kUnit>(cr_at);
  size_t count = 0;
  size_t k = 0;
  // Counts add up in 8-bit (bytes) or 16-bit (units) lanes for at most 255
  // steps, then are summed.
  while (k + 32 <= n) {
    const size_t steps = std::min<size_t>((n - k) / 32, 255);
    __m256i sum = _mm256_setzero_si256();
    for (size_t s = 0; s < steps; ++s, k += 32) {
      const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + k));
      sum = kUnit == 1 ? _mm256_sub_epi8(sum, _mm256_cmpeq_epi8(x, cr))
                       : _mm256_sub_epi16(sum, _mm256_cmpeq_epi16(x, cr));
    }
    if (kUnit == 2) sum = _mm256_packus_epi16(sum, _mm256_setzero_si256());
    const __m256i total = _mm256_sad_epu8(sum, _mm256_setzero_si256());
    count += static_cast<size_t>(_mm256_extract_epi64(total, 0)) +
             static_cast<size_t>(_mm256_extract_epi64(total, 1)) +
             static_cast<size_t>(_mm256_extract_epi64(total, 2)) +
             static_cast<size_t>(_mm256_extract_epi64(total, 3));
  }
  return count + CountCrs<kUnit>(p + k, n - k, cr_at);
}
#endif

// CountCrs at the processor's best.
template <size_t kUnit>
size_t CountCrsFast(const char* p, size_t n, size_t cr_at) {
#if defined(__x86_64__)
  if (HasAvx2()) return CountCrsAvx2<kUnit>(p, n, cr_at);
#endif
  return CountCrs<kUnit>(p, n, cr_at);
}

}  // namespace

LineReach::LineReach(bool utf16, bool big_endian)
    : unit_(utf16 ? 2 : 1), cr_at_(utf16 && big_endian ? 1 : 0) {}

bool LineReach::Found(size_t end, bool too_long) {
  done_ = true;
  reached_ = end;
  too_long_ = too_long;
  return true;
}

bool LineReach::AllLinesEnded(size_t whole) {
  const size_t needed = last_cr_ + kUnitsPastLastCr * unit_;
  if (whole >= needed) return Found(needed, false);
  scanned_ = whole;
  return false;
}

bool LineReach::Scan(std::string_view bytes, size_t base) {
  return unit_ == 1 ? ScanUnits<1>(bytes, base) : ScanUnits<2>(bytes, base);
}

// The bytes go by blocks, the CRs of each (and the LFs, while in the first
// line) as the bits of a mask. Past the first line a block's CRs are taken
// all at once unless one ends the text or a line too long; then one by one.
template <size_t kUnit>
bool LineReach::ScanUnits(std::string_view bytes, size_t base) {
  if (done_) return true;
  const size_t lines = static_cast<size_t>(kFileLines.max_lines);
  const size_t whole = (base + bytes.size()) - (base + bytes.size()) % kUnit;
  if (crs_ == lines) return AllLinesEnded(whole);
  // Past the first line, and with no CR to note, a stretch of the bytes
  // shorter than the longest line is only counted, unless it holds the last
  // line's CR or a line begun before it runs too long.
  // The lines are noted only from bytes given from the file's start.
  if (base != 0) table_ = nullptr;
  while (!first_line_ && table_ == nullptr && scanned_ < whole) {
    const size_t end = std::min(whole, scanned_ + kLongestFileLine / 2);
    const char* p = bytes.data() + (scanned_ - base);
    const size_t count = CountCrsFast<kUnit>(p, end - scanned_, cr_at_);
    if (crs_ + count >= lines) break;
    if (count > 0) {
      // The first CR lies within a block or a few of the stretch's start.
      const uint64_t head = UnitsEqual<kUnit>(p, std::min(kBlock, end - scanned_), '\r', cr_at_);
      if (head == 0 && end - line_start_ > kLongestFileLine) break;
      if (head != 0 && scanned_ + static_cast<size_t>(__builtin_ctzll(head)) - line_start_ >
                           kLongestFileLine) {
        break;
      }
      crs_ += count;
      last_cr_ = scanned_ + LastCr<kUnit>(p, end - scanned_, cr_at_);
      line_start_ = last_cr_ + kUnit;
    }
    if (end - line_start_ > kLongestFileLine) break;
    scanned_ = end;
  }
  FoundCrs found(table_, first_bytes_, bytes.data(), next_line_, after_cr_);
  // Kept in locals while the blocks go by.
  size_t crs_count = crs_;
  size_t line_start = line_start_;
  size_t last_cr = last_cr_;
  const auto keep = [&] {
    crs_ = crs_count;
    line_start_ = line_start;
    last_cr_ = last_cr;
  };
#if defined(__x86_64__)
  const bool avx2 = HasAvx2();
#endif
  for (size_t at = scanned_; at < whole; at += kBlock) {
#if defined(__x86_64__)
    if (avx2 && !first_line_ && at + kBlock <= whole) {
      BlockRun run = {at, crs_count, line_start, last_cr};
      TakeBlocksAvx2<kUnit>(bytes.data(), base, whole, cr_at_, lines, run, found);
      at = run.at;
      crs_count = run.crs;
      line_start = run.line_start;
      last_cr = run.last_cr;
      if (at >= whole) break;
    }
#endif
    const char* p = bytes.data() + (at - base);
    const size_t n = std::min(kBlock, whole - at);
    uint64_t crs = UnitsEqual<kUnit>(p, n, '\r', cr_at_);
    if (!first_line_) {
      if (crs == 0) continue;
      // Far enough from the last line that no block can reach it.
      const size_t first = at + static_cast<size_t>(__builtin_ctzll(crs));
      if (crs_count + kBlock < lines && first - line_start <= kLongestFileLine) {
        crs_count += found.Add(crs, at);
        last_cr = at + static_cast<size_t>(63 - __builtin_clzll(crs));
        line_start = last_cr + kUnit;
        continue;
      }
    }
    // The first line's LFs before its CR.
    uint64_t lfs = first_line_ ? UnitsEqual<kUnit>(p, n, '\n', cr_at_) : 0;
    if (lfs != 0) {
      if (crs != 0) lfs &= (crs & -crs) - 1;
      for (; lfs != 0; lfs &= lfs - 1) {
        const size_t lf = at + static_cast<size_t>(__builtin_ctzll(lfs));
        if (lf - line_start > kLongestFileLine) return Found(line_start + kLongestFileLine, true);
        if (++first_line_lfs_ == kFirstLineLfs) return Found(lf + kUnit, false);
        line_start = lf + kUnit;
      }
    }
    for (; crs != 0; crs &= crs - 1) {
      const size_t cr = at + static_cast<size_t>(__builtin_ctzll(crs));
      if (cr - line_start > kLongestFileLine) return Found(line_start + kLongestFileLine, true);
      first_line_ = false;
      last_cr = cr;
      line_start = cr + kUnit;
      found.Add(crs & -crs, at);
      if (++crs_count == lines) {
        keep();
        return AllLinesEnded(whole);
      }
    }
  }
  keep();
  if (whole > line_start && whole - line_start > kLongestFileLine) {
    return Found(line_start + kLongestFileLine, true);
  }
  scanned_ = std::max(scanned_, whole);
  return false;
}

}  // namespace chtets
