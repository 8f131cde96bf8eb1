#pragma once

#include "base/clock.h"

namespace chtets {

// The computer's local wall clock, to the millisecond.
class SystemClock : public Clock {
 public:
  float SecondsSinceMidnight() override;
};

}  // namespace chtets
