#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

namespace chtets {

// A float sum of a few fixed costs, the same to the bit as adding them one
// at a time in float (sum += cost), but counted in whole numbers while the
// sum stays below the next power of two.
//
// Between 2^e and 2^(e+1) every float is a whole number of units 2^(e-23),
// so adding a cost c there rounds to the sum plus the whole number of units
// nearest to c, the same number whatever the sum, unless c lies half-way
// between two (then the even result wins, which depends on the sum). A block
// of costs is therefore added as whole numbers; a block whose total would
// reach the next power of two, or that holds a cost of no fixed number of
// units (half-way, negative, not finite, or any while the sum is 0 or not a
// normal positive float), is added again one float at a time. A cost of 0
// leaves any sum as it is (the sum is never -0), so it is never added.
class FixedCostSum {
 public:
  static constexpr size_t kKinds = 4;

  // The cost of each kind. The sum starts at start.
  explicit FixedCostSum(const float (&costs)[kKinds], float start = 0);

  // Adds the costs of a block of 64 places in the order of the places (bit
  // p of a mask is place p): a place whose bit is set in places[k] costs
  // cost k; the masks have no bit in common.
  void AddBlock(const uint64_t (&places)[kKinds]) {
    uint64_t units = 0;
    for (size_t k = 0; k < kKinds; ++k) units += std::popcount(places[k]) * uint64_t{units_[k]};
    if (whole_ + units < kNextPower) {
      whole_ += units;
      return;
    }
    AddAsFloats(places);
  }

  // The sum so far.
  float sum() const { return as_float_ ? sum_ : static_cast<float>(whole_) * unit_; }

 private:
  // Where the whole numbers end: 2^(e+1) in units of 2^(e-23). A cost that
  // must be added as a float counts this much, so that its block is.
  static constexpr uint32_t kNextPower = uint32_t{1} << 24;

  void AddAsFloats(const uint64_t (&places)[kKinds]);
  // Sets the sum and works out each cost's units for it.
  void Rebase(float sum);

  float costs_[kKinds];
  uint32_t units_[kKinds];
  bool as_float_ = false;  // the sum is held in sum_, not in units
  float sum_ = 0;
  uint64_t whole_ = 0;  // the sum in units of unit_, below kNextPower
  float unit_ = 1;
};

}  // namespace chtets
