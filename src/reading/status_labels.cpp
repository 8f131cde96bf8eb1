/*
 * Writes the time left and the share read, taken from the reading state, into two labels of the
 * main window.
 */
#include "reading/status_labels.h"

#include "core/main_form.h"
#include "core/time_left.h"
#include "reading/captions.h"

namespace chtets {
void ShowTimeLeft(ReaderState& st, bool absolute) {
  st.MainForm->SetCaption(Caption::Label5, TimeLeftSigned(st, absolute));
}

void ShowPercentRead(ReaderState& st) {
  st.MainForm->SetCaption(Caption::Label7, PercentReadCaption(st));
}

void ShowStartLabels(ReaderState& st, bool absolute) {
  if (st.CurLine != st.PageLine) ShowTimeLeft(st, absolute);
  // Must follow the time left: both write Label5, and the end caption has to win.
  if (st.TextEnded != kFalse) st.MainForm->SetCaption(Caption::Label5, kEndCaption);
  ShowPercentRead(st);
}

}  // namespace chtets
