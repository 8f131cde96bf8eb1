#pragma once

namespace chtets {

// The wall clock as the reader counts it.
class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds since local midnight, fractions included.
  virtual float SecondsSinceMidnight() = 0;
};

}  // namespace chtets
