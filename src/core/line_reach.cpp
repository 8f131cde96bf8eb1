#include "core/line_reach.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/line_blocks.h"
#include "core/line_splitter.h"

namespace chtets {
namespace {

using namespace line_blocks;

// The first line's LFs that settle its cut: one past the pieces taken.
constexpr size_t kFirstLineLfs = static_cast<size_t>(kFileLines.max_split_pieces) + 1;
// The units past the last line's CR that tell whether an LF belongs to it
// and whether the text goes on.
// (A few more than the LF and one unit need, so that a UTF-8 character
// begun there is read whole.)
constexpr size_t kUnitsPastLastCr = 8;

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
  FoundCrs found(table_, first_bytes_, bytes.data(), next_line_);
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
