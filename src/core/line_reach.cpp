#include "core/line_reach.h"

#include <algorithm>
#include <cstring>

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

}  // namespace

LineReach::LineReach(bool utf16, bool big_endian)
    : unit_(utf16 ? 2 : 1), cr_at_(utf16 && big_endian ? 1 : 0) {}

bool LineReach::Found(size_t end, bool too_long) {
  done_ = true;
  reached_ = end;
  too_long_ = too_long;
  return true;
}

// The next unit from `from` on (up to end) that is c, or end.
// Positions are the file's; bytes holds those from base on.
size_t LineReach::FindUnit(std::string_view bytes, size_t base, size_t from, size_t end,
                           char c) const {
  const char* data = bytes.data();
  while (from < end) {
    const void* hit = std::memchr(data + (from - base) + cr_at_, c, end - from - cr_at_);
    if (hit == nullptr) return end;
    const size_t at = static_cast<size_t>(static_cast<const char*>(hit) - data) + base - cr_at_;
    if (at % unit_ == 0 && (unit_ == 1 || data[at - base + 1 - cr_at_] == '\0')) return at;
    from = at + (at % unit_ == 0 ? unit_ : unit_ - at % unit_);
  }
  return end;
}

bool LineReach::Scan(std::string_view bytes, size_t base) {
  if (done_) return true;
  const size_t lines = static_cast<size_t>(kFileLines.max_lines);
  const size_t whole = (base + bytes.size()) - (base + bytes.size()) % unit_;
  size_t at = scanned_;
  size_t cr = FindUnit(bytes, base, at, whole, '\r');  // the next CR, or whole
  while (at < whole) {
    if (crs_ == lines) {
      const size_t needed = last_cr_ + kUnitsPastLastCr * unit_;
      if (whole >= needed) return Found(needed, false);
      break;
    }
    if (cr < at) cr = FindUnit(bytes, base, at, whole, '\r');
    // Where this run of the line ends: at its CR, or in the first line,
    // which may be cut at its LFs, at an LF too; whole when not yet read.
    size_t stop = cr;
    if (first_line_) stop = FindUnit(bytes, base, at, cr, '\n');
    if (stop - line_start_ > kLongestFileLine) return Found(line_start_ + kLongestFileLine, true);
    if (stop == whole) {
      at = whole;
      break;
    }
    if (stop < cr) {
      if (++first_line_lfs_ == kFirstLineLfs) return Found(stop + unit_, false);
      at = line_start_ = stop + unit_;
      continue;
    }
    ++crs_;
    first_line_ = false;
    last_cr_ = cr;
    at = line_start_ = cr + unit_;
  }
  scanned_ = at;
  return false;
}

}  // namespace chtets
