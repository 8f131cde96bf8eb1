#include "platform/system_clock.h"

#include <QTime>

namespace chtets {

float SystemClock::SecondsSinceMidnight() {
  return static_cast<float>(QTime::currentTime().msecsSinceStartOfDay() / 1000.0);
}

}  // namespace chtets
