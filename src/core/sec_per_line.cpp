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
  for (int c = 0; c < 256; ++c) {
    const bool letter = c >= 192 || c == 184 || c == 168 || (c >= 65 && c <= 122);
    const bool stop = c == '.' || c == '!' || c == '?';
    float cost = 0;
    if (letter) {
      cost = k.SecPerLetter;
    } else if (c >= '0' && c <= '9') {
      cost = k.SecPerDigit;
    } else if (c == ':' || c == ';' || c == '(' || c == ')' || c == 133 /* … */) {
      cost = k.SecPerPunct;
    } else if (c == '%') {
      cost = 9 * k.SecPerLetter + k.SecPerSpace;  // "процентов" and a space
    }
    // A space is a pause after a letter, a comma or a hyphen; space, CR and
    // LF leave the last mark as it was.
    const bool keeps_mark = c == ' ' || c == '\r' || c == '\n';
    keep_[c] = keeps_mark ? kAfterStop : 0;
    set_[c] = (letter || c == ',' || c == '-' ? kSpaceCounts : 0) | (stop ? kAfterStop : 0);
    for (int context = 0; context < kContexts; ++context) {
      cost_[context << 8 | c] = c == ' ' ? (context & kSpaceCounts ? k.SecPerSpace : 0.0f)
                                : stop   ? (context & kAfterStop ? 0.0f : k.SecPerPunct)
                                         : cost;
    }
  }
}

float CharSeconds::Add(float sum, std::string_view chars) {
  // A local context stays in a register however chars aliases the object.
  int context = context_;
  for (char ch : chars) {
    const auto c = static_cast<unsigned char>(ch);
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
  if (st.MainForm != nullptr) st.MainForm->SetCaption(Caption::Label5, TimeLeftSigned(st));
}

}  // namespace chtets
