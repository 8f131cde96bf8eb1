#pragma once

namespace chtets {

// The wall clock as the reader counts it.
class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds since local midnight, fractions included.
  virtual float SecondsSinceMidnight() = 0;
};

// The seconds from then (a reading of clock) to now, as a float; a difference
// that comes out negative has crossed midnight and gets a day added.
inline float SecondsSince(Clock& clock, float then) {
  const float d = clock.SecondsSinceMidnight() - then;
  return d < 0 ? d + 86400 : d;
}

}  // namespace chtets
