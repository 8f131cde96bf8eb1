#include "reading/sleep_timer.h"

#include <string>

#include "base/clock.h"
#include "reading/captions.h"
#include "reading/feedback.h"
#include "reading/reading_clock.h"

namespace chtets {
namespace {

constexpr int kSteps[] = {15, 30, 60};
constexpr float kSecondsPerDay = 86400;

float Now(const ReaderState& st) { return st.Clock->SecondsSinceMidnight(); }

int NextStep(int minutes) {
  for (int step : kSteps) {
    if (step > minutes) return step;
  }
  return 0;
}

}  // namespace

void StepSleepTimer(Reader& r) {
  r.sleep_minutes = NextStep(r.sleep_minutes);
  r.sleep_set_at = Now(r.st);
  if (r.sleep_minutes == 0) {
    Say(r, Phrase(Said::kSleepOff));
  } else {
    Say(r, Phrase(Said::kSleepIn) + std::to_string(r.sleep_minutes) + Phrase(Said::kMinutes));
  }
}

bool SleepAtPageEnd(Reader& r) {
  if (r.sleep_minutes == 0) return false;
  float elapsed = Now(r.st) - r.sleep_set_at;
  if (elapsed < 0) elapsed += kSecondsPerDay;  // past midnight
  if (elapsed < r.sleep_minutes * 60.0f) return false;
  r.sleep_minutes = 0;
  r.st.MainForm->SetCaretPosition(r.st.MainForm->TextLength());
  StartStop(r);
  Say(r, Phrase(Said::kSleepStopped));
  return true;
}

}  // namespace chtets
