#include "speech/fixed_cost_sum.h"

#include <bit>
#include <cmath>

namespace chtets {

FixedCostSum::FixedCostSum(const float (&costs)[kKinds], float start) {
  for (size_t k = 0; k < kKinds; ++k) costs_[k] = costs[k];
  Rebase(start);
}

void FixedCostSum::AddAsFloats(const uint64_t (&places)[kKinds]) {
  static_assert(kKinds == 4);
  float s = sum();
  // A cost of 0 adds nothing to a sum that is not -0, so every place may add
  // its kind's; the kind is worked out rather than branched on.
  for (uint64_t all = places[0] | places[1] | places[2] | places[3]; all != 0; all &= all - 1) {
    const int p = std::countr_zero(all);
    const size_t kind = ((places[1] >> p) & 1) | ((places[2] >> p) & 1) * 2 | ((places[3] >> p) & 1) * 3;
    s += costs_[kind];
  }
  Rebase(s);
}

void FixedCostSum::Rebase(float sum) {
  sum_ = sum;
  whole_ = 0;
  unit_ = 1;
  as_float_ = !(std::isnormal(sum) && sum > 0);
  if (as_float_) {
    // 0 too: it has no power of two to count units below.
    for (size_t k = 0; k < kKinds; ++k) units_[k] = costs_[k] == 0 ? 0 : kNextPower;
    return;
  }
  unit_ = std::ldexp(1.0f, std::ilogb(sum) - 23);
  whole_ = static_cast<uint64_t>(sum / unit_);
  for (size_t k = 0; k < kKinds; ++k) {
    // Exact: a float over a power of two, in a double.
    const double q = static_cast<double>(costs_[k]) / unit_;
    if (costs_[k] == 0) {
      units_[k] = 0;
    } else if (!(q > 0 && q < kNextPower)) {  // negative, too big or not a number
      units_[k] = kNextPower;
    } else {
      const double below = std::floor(q);
      const double rest = q - below;
      units_[k] = rest == 0.5 ? kNextPower : static_cast<uint32_t>(below) + (rest > 0.5 ? 1 : 0);
    }
  }
}

}  // namespace chtets
