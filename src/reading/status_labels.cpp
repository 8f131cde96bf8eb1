#include "reading/status_labels.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "core/main_form.h"
#include "core/time_left.h"
#include "reading/captions.h"

namespace chtets {
namespace {

// A number as the labels write it: a leading space in place of the sign
// when it is not negative.
std::string Signed(long long v) { return (v < 0 ? "" : " ") + std::to_string(v); }

// floor(v), or false when v is not a number that a whole count can hold.
bool Whole(double v, long long& out) {
  const double f = std::floor(v);
  if (!std::isfinite(f) || f < INT32_MIN || f > INT32_MAX) return false;
  out = static_cast<long long>(f);
  return true;
}

}  // namespace

void ShowTimeLeft(ReaderState& st, bool absolute) {
  st.MainForm->SetCaption(Caption::Label5, TimeLeftSigned(st, absolute));
}

void ShowPercentRead(ReaderState& st) {
  long long percent = 0;
  if (st.CurLine == 0 || st.LineCount == 0 ||
      !Whole(static_cast<double>(st.CurLine) / st.LineCount * 100.0, percent)) {
    st.MainForm->SetCaption(Caption::Label7, "");
    return;
  }
  st.MainForm->SetCaption(Caption::Label7, Signed(percent) + " %");
}

void ShowStartLabels(ReaderState& st, bool absolute) {
  if (st.CurLine != st.PageLine) ShowTimeLeft(st, absolute);
  if (st.TextEnded != kFalse) st.MainForm->SetCaption(Caption::Label5, kEndCaption);
  ShowPercentRead(st);
}

}  // namespace chtets
