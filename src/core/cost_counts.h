#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "core/line_store.h"

namespace chtets {

// What a character costs in speaking time, by the coefficient it is priced
// with. A percent sign is said as "процентов" and a space.
enum class CostKind : uint8_t { kFree, kLetter, kDigit, kMark, kSpace, kPercent };
inline constexpr int kCostKinds = 6;

// The kind of each CP1251 code after each of the four contexts a count can be
// in, and how a code changes the context. The context is two bits: the
// character before lets a space cost, and the last mark was ".", "!" or "?".
// A space costs only after a letter, a comma or a hyphen; ".", "!" and "?"
// cost only when the last mark was none of them; space, CR and LF leave the
// last mark as it was. Every other code has a fixed kind.
struct CharKinds {
  static constexpr uint8_t kSpaceCounts = 1;
  static constexpr uint8_t kAfterStop = 2;
  static constexpr int kContexts = 4;

  std::array<CostKind, kContexts * 256> kind;
  std::array<uint8_t, 256> keep;
  std::array<uint8_t, 256> set;

  CostKind KindOf(int context, unsigned char c) const { return kind[context << 8 | c]; }
  int Next(int context, unsigned char c) const { return (context & keep[c]) | set[c]; }
};
const CharKinds& Kinds();

// How many characters of each kind some text holds.
struct CostCounts {
  std::array<int64_t, kCostKinds> n{};

  CostCounts& operator+=(const CostCounts& o);
  CostCounts& operator-=(const CostCounts& o);
  bool operator==(const CostCounts&) const = default;
};

// The seconds a count costs: every kind's count times its coefficient, in
// doubles, so that the sum of a whole book loses nothing to rounding. A
// percent sign costs the float 9 x letter + space, as one character does.
double PricedSeconds(const CostCounts& counts, float letter, float digit, float mark, float space);

// Counts the characters of lines first to last in turn, the context starting
// at context and carried across line ends; returns the context after them.
int CountLines(const LineStore& lines, int32_t first, int32_t last, int context,
               CostCounts& counts);

// The counts of lines from max(from, 1) to last, the count starting fresh at
// that line, kept as a running total: when from moves, only the lines between
// the old and the new place are counted (or the rest, when that is shorter).
// A changed store or last counts afresh.
class RestCost {
 public:
  const CostCounts& Of(const LineStore& lines, int32_t from, int32_t last);

 private:
  void Recount(const LineStore& lines, int32_t from, int32_t last);

  uint64_t version_ = 0;
  int32_t from_ = 0;
  int32_t last_ = -1;
  CostCounts counts_;
};

}  // namespace chtets
