/*
 * Prices text in seconds per character and averages a sample of lines into SecPerLine. The
 * CharSeconds constructor folds the coefficients into lookup tables, so a changed coefficient
 * needs a new object. EstimateSecPerLine passes one object over its lines, which carries the
 * context across line ends.
 */
#include "core/sec_per_line.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/cp1251.h"
#include "core/main_form.h"
#include "core/time_left.h"

namespace chtets {
TimingCoefficients CoefficientsOf(const ReaderState& st) {
  return {st.SecPerLetter, st.SecPerDigit, st.SecPerPunct, st.SecPerSpace, st.PageMul, st.PageAdd};
}

CharSeconds::CharSeconds(const TimingCoefficients& k) {
  // Indexed by CostKind, so the order must match that enum; the last kind costs nine letters and a
  // space.
  const float price[kCostKinds] = {0,           k.SecPerLetter, k.SecPerDigit,
                                   k.SecPerPunct, k.SecPerSpace,  9 * k.SecPerLetter + k.SecPerSpace};
  const CharKinds& kinds = Kinds();
  for (int c = 0; c < 256; ++c) {
    keep_[c] = kinds.keep[c];
    set_[c] = kinds.set[c];
    for (int context = 0; context < kContexts; ++context) {
      cost_[context << 8 | c] = price[static_cast<size_t>(kinds.KindOf(context, static_cast<unsigned char>(c)))];
    }
  }
}

float CharSeconds::Add(float sum, std::string_view chars) {
  // A local context stays in a register however chars aliases the object.
  int context = context_;
  for (char ch : chars) {
    const auto c = static_cast<unsigned char>(ch);
    // Priced with the context left by earlier characters; c may change it only afterwards.
    sum += cost_[context << 8 | c];
    context = (context & keep_[c]) | set_[c];
  }
  context_ = static_cast<uint8_t>(context);
  return sum;
}

void EstimateSecPerLine(ReaderState& st) {
  int32_t first = st.LineCount / 3 + 1;
  int32_t count = st.LineCount / 10;
  if (st.LineCount < 100) {
    count = st.LineCount;
    first = 1;
  }
  count = std::min(count, 100);
  first = std::min(first, 100);
  if (count <= 0) return;  // no lines to average over

  CharSeconds seconds(CoefficientsOf(st));
  float sum = 0;
  const int32_t last = std::min(first + count - 1, kMaxLineIndex);
  for (int32_t i = first; i <= last; ++i) sum = seconds.Add(sum, st.Lines[i]);
  st.SecPerLine = static_cast<float>(
      (static_cast<double>(sum) * st.PageMul + static_cast<double>(st.PageAdd)) / count);
  // Without a form SecPerLine is still set; only the caption is skipped.
  if (st.MainForm != nullptr) st.MainForm->SetCaption(Caption::Label5, TimeLeftSigned(st));
}

}  // namespace chtets
