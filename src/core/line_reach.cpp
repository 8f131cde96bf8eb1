#include "core/line_reach.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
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
// that is c, or for UTF-16 (unit 2) one at the first byte of each unit that
// is c, c standing at its byte cr_at and the other byte zero.
inline uint64_t UnitsEqual(const char* p, size_t n, char c, size_t unit, size_t cr_at) {
  constexpr uint64_t kEven = 0x5555555555555555ull;
  uint64_t bits = 0;
#if defined(__SSE2__)
  if (n == kBlock) {
    const __m128i v = unit == 1 ? _mm_set1_epi8(c)
                                : _mm_set1_epi16(static_cast<short>(cr_at == 0 ? c : c << 8));
    for (int k = 0; k < 4; ++k) {
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
      const __m128i eq = unit == 1 ? _mm_cmpeq_epi8(b, v) : _mm_cmpeq_epi16(b, v);
      bits |= static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(eq))) << (16 * k);
    }
    return unit == 1 ? bits : bits & kEven;
  }
#endif
  for (size_t k = 0; k + unit <= n; k += unit) {
    const bool is_c = unit == 1 ? p[k] == c : p[k + cr_at] == c && p[k + 1 - cr_at] == '\0';
    bits |= static_cast<uint64_t>(is_c) << k;
  }
  return bits;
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

// The bytes go by blocks, the CRs of each (and the LFs, while in the first
// line) as the bits of a mask, taken in order.
bool LineReach::Scan(std::string_view bytes, size_t base) {
  if (done_) return true;
  const size_t lines = static_cast<size_t>(kFileLines.max_lines);
  const size_t whole = (base + bytes.size()) - (base + bytes.size()) % unit_;
  if (crs_ == lines) return AllLinesEnded(whole);
  for (size_t at = scanned_; at < whole; at += kBlock) {
    const char* p = bytes.data() + (at - base);
    const size_t n = std::min(kBlock, whole - at);
    uint64_t crs = UnitsEqual(p, n, '\r', unit_, cr_at_);
    // Past the first line, a block whose CRs neither end the text nor a
    // line too long, nor are to be noted, is only counted.
    if (!first_line_ && ends_ == nullptr) {
      if (crs == 0) continue;
      const auto count = static_cast<size_t>(__builtin_popcountll(crs));
      const size_t first = at + static_cast<size_t>(__builtin_ctzll(crs));
      if (crs_ + count < lines && first - line_start_ <= kLongestFileLine) {
        crs_ += count;
        last_cr_ = at + static_cast<size_t>(63 - __builtin_clzll(crs));
        line_start_ = last_cr_ + unit_;
        continue;
      }
    }
    // The first line's LFs before its CR.
    uint64_t lfs = first_line_ ? UnitsEqual(p, n, '\n', unit_, cr_at_) : 0;
    if (lfs != 0) {
      if (crs != 0) lfs &= (crs & -crs) - 1;
      for (; lfs != 0; lfs &= lfs - 1) {
        const size_t lf = at + static_cast<size_t>(__builtin_ctzll(lfs));
        if (lf - line_start_ > kLongestFileLine) return Found(line_start_ + kLongestFileLine, true);
        if (++first_line_lfs_ == kFirstLineLfs) return Found(lf + unit_, false);
        line_start_ = lf + unit_;
      }
    }
    for (; crs != 0; crs &= crs - 1) {
      const size_t cr = at + static_cast<size_t>(__builtin_ctzll(crs));
      if (cr - line_start_ > kLongestFileLine) return Found(line_start_ + kLongestFileLine, true);
      first_line_ = false;
      last_cr_ = cr;
      line_start_ = cr + unit_;
      if (ends_ != nullptr) ends_->Add(cr);
      if (++crs_ == lines) return AllLinesEnded(whole);
    }
  }
  if (whole > line_start_ && whole - line_start_ > kLongestFileLine) {
    return Found(line_start_ + kLongestFileLine, true);
  }
  scanned_ = std::max(scanned_, whole);
  return false;
}

}  // namespace chtets
