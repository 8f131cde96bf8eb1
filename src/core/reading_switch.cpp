/*
 * Writes Stopped first, then switches Timer1, both from the one argument.
 */
#include "core/reading_switch.h"

#include "core/main_form.h"

namespace chtets {

void SetReading(ReaderState& st, bool on) {
  st.Stopped = on ? kFalse : kTrue;
  st.MainForm->SetTimerEnabled(Timer::Timer1, on);
}

}  // namespace chtets
