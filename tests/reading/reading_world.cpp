/*
 * Drives reading in tests by a hand-moved clock over generated text.
 */
#include "reading_world.h"

#include "reading/reading_clock.h"

namespace chtets::testing {

void ReadingWorld::Tick(float dt) {
  clock.now += dt;
  // However large dt is, at most one tick runs.
  if (form.TimerEnabled(Timer::Timer1)) ReadingTick(r);
}

std::vector<std::string> Sentences(int count) {
  std::vector<std::string> lines;
  // A count below 1 gives no lines.
  for (int i = 1; i <= count; ++i) {
    lines.push_back("Line " + std::to_string(i) + " tells a short story about the reader.");
  }
  return lines;
}

}  // namespace chtets::testing
