#include "platform/system_clock.h"

#include <time.h>

namespace chtets {

float SystemClock::SecondsSinceMidnight() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const int64_t seconds = now.tv_sec;
  // Whole minutes of UTC, rounded down also before 1970.
  const int64_t minute = (seconds >= 0 ? seconds : seconds - 59) / 60;
  if (minute != minute_) {
    // localtime_r alone would keep the zone it first read.
    tzset();
    const time_t t = now.tv_sec;
    tm local{};
    offset_ = localtime_r(&t, &local) != nullptr ? local.tm_gmtoff : 0;
    minute_ = minute;
  }
  constexpr int64_t kDay = 86400;
  const int64_t of_day = ((seconds + offset_) % kDay + kDay) % kDay;
  const int64_t ms = of_day * 1000 + now.tv_nsec / 1000000;
  return static_cast<float>(static_cast<double>(ms) / 1000.0);
}

}  // namespace chtets
