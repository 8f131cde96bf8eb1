#pragma once

#include <cstdint>

#include "base/clock.h"

namespace chtets {

// The computer's local wall clock, to the millisecond. The offset from UTC is
// looked up again at the first reading of every minute, so that a change of
// time zone or of summer time shows within a minute, without the time zone
// file being looked at twenty times a second.
class SystemClock : public Clock {
 public:
  float SecondsSinceMidnight() override;

 private:
  int64_t minute_ = INT64_MIN;  // of UTC, when offset_ was looked up
  int64_t offset_ = 0;          // local time minus UTC, in seconds
};

}  // namespace chtets
