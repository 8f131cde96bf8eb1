#include "core/cost_counts.h"

#include <algorithm>

namespace chtets {
namespace {

CharKinds MakeKinds() {
  CharKinds k{};
  for (int c = 0; c < 256; ++c) {
    const bool letter = c >= 192 || c == 184 || c == 168 || (c >= 65 && c <= 122);
    const bool stop = c == '.' || c == '!' || c == '?';
    CostKind fixed = CostKind::kFree;
    if (letter) {
      fixed = CostKind::kLetter;
    } else if (c >= '0' && c <= '9') {
      fixed = CostKind::kDigit;
    } else if (c == ':' || c == ';' || c == '(' || c == ')' || c == 133 /* … */) {
      fixed = CostKind::kMark;
    } else if (c == '%') {
      fixed = CostKind::kPercent;
    }
    const bool keeps_mark = c == ' ' || c == '\r' || c == '\n';
    k.keep[c] = keeps_mark ? CharKinds::kAfterStop : 0;
    k.set[c] = (letter || c == ',' || c == '-' ? CharKinds::kSpaceCounts : 0) |
               (stop ? CharKinds::kAfterStop : 0);
    for (int context = 0; context < CharKinds::kContexts; ++context) {
      CostKind kind = fixed;
      if (c == ' ') {
        kind = context & CharKinds::kSpaceCounts ? CostKind::kSpace : CostKind::kFree;
      } else if (stop) {
        kind = context & CharKinds::kAfterStop ? CostKind::kFree : CostKind::kMark;
      }
      k.kind[context << 8 | c] = kind;
    }
  }
  return k;
}

// The counts from context x less those from context y, over the characters
// from line `line` on until the two contexts agree (after which both counts
// go the same way).
CostCounts HeadDelta(const LineStore& lines, int32_t line, int32_t last, int x, int y) {
  const CharKinds& k = Kinds();
  CostCounts d;
  for (int32_t i = line; i <= last && x != y; ++i) {
    for (char ch : lines[i]) {
      if (x == y) break;
      const auto c = static_cast<unsigned char>(ch);
      ++d.n[static_cast<size_t>(k.KindOf(x, c))];
      --d.n[static_cast<size_t>(k.KindOf(y, c))];
      x = k.Next(x, c);
      y = k.Next(y, c);
    }
  }
  return d;
}

}  // namespace

const CharKinds& Kinds() {
  static const CharKinds kinds = MakeKinds();
  return kinds;
}

CostCounts& CostCounts::operator+=(const CostCounts& o) {
  for (int i = 0; i < kCostKinds; ++i) n[i] += o.n[i];
  return *this;
}

CostCounts& CostCounts::operator-=(const CostCounts& o) {
  for (int i = 0; i < kCostKinds; ++i) n[i] -= o.n[i];
  return *this;
}

double PricedSeconds(const CostCounts& counts, float letter, float digit, float mark,
                     float space) {
  const float percent = 9 * letter + space;
  const auto at = [&](CostKind kind) {
    return static_cast<double>(counts.n[static_cast<size_t>(kind)]);
  };
  return at(CostKind::kLetter) * letter + at(CostKind::kDigit) * digit +
         at(CostKind::kMark) * mark + at(CostKind::kSpace) * space +
         at(CostKind::kPercent) * percent;
}

int CountLines(const LineStore& lines, int32_t first, int32_t last, int context,
               CostCounts& counts) {
  const CharKinds& k = Kinds();
  // Local counters and context stay in registers.
  std::array<int64_t, kCostKinds> n{};
  for (int32_t i = first; i <= last; ++i) {
    for (char ch : lines[i]) {
      const auto c = static_cast<unsigned char>(ch);
      ++n[static_cast<size_t>(k.kind[context << 8 | c])];
      context = (context & k.keep[c]) | k.set[c];
    }
  }
  for (int i = 0; i < kCostKinds; ++i) counts.n[i] += n[i];
  return context;
}

void RestCost::Recount(const LineStore& lines, int32_t from, int32_t last) {
  version_ = lines.version();
  last_ = last;
  from_ = from;
  counts_ = {};
  CountLines(lines, from, last, 0, counts_);
}

const CostCounts& RestCost::Of(const LineStore& lines, int32_t from, int32_t last) {
  const int32_t end = std::max(last, 0) + 1;  // one past the last line counted
  const int32_t f = std::clamp(from, 1, std::max(end, 1));
  if (version_ != lines.version() || last_ != last) {
    Recount(lines, f, last);
    return counts_;
  }
  if (f == from_) return counts_;
  // The lines lo to hi - 1 counted from a fresh context end in context e;
  // from hi on, a count carried in from them differs from a fresh one only
  // until the contexts agree: rest(lo) = between + rest(hi) + delta.
  const int32_t lo = std::min(f, from_);
  const int32_t hi = std::max(f, from_);
  if (f > from_ && hi - lo > end - f) {
    Recount(lines, f, last);
    return counts_;
  }
  CostCounts between;
  const int e = CountLines(lines, lo, hi - 1, 0, between);
  const CostCounts delta = HeadDelta(lines, hi, last, e, 0);
  if (f > from_) {
    counts_ -= between;
    counts_ -= delta;
  } else {
    counts_ += between;
    counts_ += delta;
  }
  from_ = f;
  return counts_;
}

}  // namespace chtets
