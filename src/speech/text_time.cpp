#include "speech/text_time.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "base/cp1251.h"
#include "core/main_form.h"
#include "core/sec_per_line.h"
#include "core/time_left.h"
#include "speech/speech_link.h"

namespace chtets {
namespace {

// ⌊x⌋ as an int; 0 when it is no number or out of range.
int WholeInt(double x) {
  const double f = std::floor(x);
  return f >= INT32_MIN && f <= INT32_MAX ? static_cast<int>(f) : 0;
}

// PageMul x sum + PageAdd, rounded once.
float PageTime(const ReaderState& st, float sum) {
  return static_cast<float>(static_cast<double>(st.PageMul) * sum + st.PageAdd);
}

// The sum over all lines and over the lines read, counted with the progress
// shown in box 2 whenever its whole percentage grows.
struct LineSums {
  float all = 0;
  float read = 0;
};
LineSums CountLines(const ReaderState& st, int32_t count, int32_t read_end, TextTimeBoxes& boxes) {
  CharSeconds seconds(CoefficientsOf(st));
  LineSums sums;
  int shown = 0;
  for (int32_t i = 1; i <= count; ++i) {
    const int percent = WholeInt(static_cast<double>(i) / count * 100);
    if (percent > shown) {
      shown = percent;
      boxes.SetBox(2, std::to_string(percent) + " % ...");
      boxes.SetBox(1, HoursAndMinutes(SpokenSeconds(st, sums.all) / 3600));
      boxes.Repaint();
    }
    sums.all = seconds.Add(sums.all, st.Lines[i]);
    if (i == read_end) sums.read = sums.all;
  }
  return sums;
}

int ReadPercent(const TextTime& t, int32_t count, int32_t read_end) {
  if (count == 0) return 0;
  // Time tells nothing when all of it is zero; the lines still do.
  if (t.total_seconds == 0) return WholeInt(static_cast<double>(read_end) / count * 100);
  return WholeInt((static_cast<double>(t.total_seconds) - t.left_seconds) / t.total_seconds * 100);
}

}  // namespace

TextTime ComputeTextTime(ReaderState& st, TextTimeBoxes& boxes) {
  const int32_t count = std::clamp(st.LineCount, 0, kMaxLineIndex);
  // Lines up to CurLine are read; past the end of the text that is all of them.
  const int32_t read_end = std::min(std::max(st.CurLine, 1), count);
  const LineSums sums = CountLines(st, count, read_end, boxes);

  TextTime t;
  t.total_seconds = PageTime(st, sums.all);
  t.left_seconds = PageTime(st, sums.all - sums.read);
  // The boxes show the voice's own pace once it has been measured.
  boxes.SetBox(1, HoursAndMinutes(SpokenSeconds(st, sums.all) / 3600));
  boxes.SetBox(2, HoursAndMinutes(SpokenSeconds(st, sums.all - sums.read) / 3600));
  if (count > 0) st.SecPerLine = static_cast<float>(static_cast<double>(t.total_seconds) / count);

  t.read_percent = ReadPercent(t, count, read_end);
  static const std::string kRead = Utf8ToCp1251("Прочитано: ");
  static const std::string kOf = Utf8ToCp1251(" из ");
  static const std::string kLines = Utf8ToCp1251(" строк");
  const std::string read = kRead + std::to_string(t.read_percent) + " % ";
  boxes.SetBox(3, read + kOf + std::to_string(st.LineCount) + kLines);

  if (st.CurLine != st.PageLine && st.MainForm != nullptr) {
    st.MainForm->SetCaption(Caption::Label5, TimeLeftPlain(st));
  }
  if (st.Stopped != kFalse && st.Speech != nullptr) st.Speech->Speak(read);
  return t;
}

}  // namespace chtets
