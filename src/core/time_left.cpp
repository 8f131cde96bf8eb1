/*
 * Works out how much of the book is read and how long the rest will take, and writes both as
 * CP1251 text to show or speak. HoursFrom gives the hours, priced by kinds of character when
 * MeasuredPace is positive and by SecPerLine otherwise. The time texts cut those hours with Split
 * and write the parts with Whole. HoursFrom may change the count in st.LinesLeft even though the
 * state is const.
 */
#include "core/time_left.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/cp1251.h"
#include "core/sec_per_line.h"

namespace chtets {
namespace {

// ⌊v⌋, written from the double itself: the hours of a huge SecPerLine fit no
// integer. What is not a number is written as 0.
std::string Whole(double v, bool sign_place) {
  const double f = std::isfinite(v) ? std::floor(v) + 0.0 : 0.0;  // + 0.0: -0 is 0
  // The largest double has 309 digits before its point, which fit here with a sign and the closing
  // zero.
  char buf[400];
  std::snprintf(buf, sizeof buf, "%s%.0f", sign_place && f >= 0 ? " " : "", f);
  return buf;
}

struct Parts {
  double hours;
  double minutes;
};

// 2.75 gives 2 and 45. The hours round down below zero too, so -0.25 gives -1 and 45.
Parts Split(double h) {
  const double hours = std::floor(h);
  return {hours, std::floor(60.0 * (h - hours))};
}

// The form of a Russian noun after the whole number written in digits: one
// ("1 час", "21 час"), few ("2 часа" to "4 часа", "22 часа") or many ("5
// часов", "11 часов", "0 часов").
const std::string& Agreeing(const std::string& digits, const std::string (&forms)[3]) {
  // digits must not be empty. Only its last two count: 22 takes the few form, while 12 and 112
  // take many because a 1 stands before the 2.
  const size_t n = digits.size();
  const int last = digits[n - 1] - '0';
  const int tens = n >= 2 ? digits[n - 2] - '0' : 0;
  if (tens == 1) return forms[2];
  if (last == 1) return forms[0];
  if (last >= 2 && last <= 4) return forms[1];
  return forms[2];
}

}  // namespace

int PercentRead(const ReaderState& st) {
  if (st.CurLine == 0 || st.LineCount == 0) return -1;
  const double p = std::floor(static_cast<double>(st.CurLine) / st.LineCount * 100.0);
  return static_cast<int>(std::clamp(p, 0.0, 100.0));
}

std::string PercentReadCaption(const ReaderState& st) {
  const int percent = PercentRead(st);
  return percent < 0 ? std::string() : " " + std::to_string(percent) + " %";
}

double HoursFrom(const ReaderState& st, int32_t from) {
  if (st.MeasuredPace > 0) {
    const int32_t last = std::min(st.LineCount, kMaxLineIndex);
    // The running count follows the place read; any other start is counted
    // on its own, leaving that count where it is.
    RestCost own;
    RestCost& counter = from == st.CurLine ? st.LinesLeft : own;
    const CostCounts& rest = counter.Of(st.Lines, from, last);
    const double sum =
        PricedSeconds(rest, st.SecPerLetter, st.SecPerDigit, st.SecPerPunct, st.SecPerSpace);
    return static_cast<double>(st.MeasuredPace) * st.PageMul * sum / 3600.0;
  }
  // A start past the last line leaves zero time, not negative. With SecPerLine 3 and 1200 lines to
  // go the result is 1 hour.
  const double rest = std::max(0.0, static_cast<double>(st.LineCount) - from);
  return static_cast<double>(st.SecPerLine) * rest / 3600.0;
}

double HoursLeft(const ReaderState& st) { return HoursFrom(st, st.CurLine); }

double SpokenSeconds(const ReaderState& st, float sum) {
  if (st.MeasuredPace > 0) {
    return static_cast<double>(st.MeasuredPace) * st.PageMul * static_cast<double>(sum);
  }
  return static_cast<float>(static_cast<double>(st.PageMul) * sum + st.PageAdd);
}

std::string HoursAndMinutes(double hours) {
  static const std::string kHours = Utf8ToCp1251(" час ");
  static const std::string kMinutes = Utf8ToCp1251(" мин");
  const Parts t = Split(hours);
  return " " + Whole(t.hours, false) + kHours + Whole(t.minutes, false) + kMinutes;
}

std::string SpokenHoursAndMinutes(double hours) {
  static const std::string kHours[3] = {Utf8ToCp1251("час"), Utf8ToCp1251("часа"),
                                        Utf8ToCp1251("часов")};
  static const std::string kMinutes[3] = {Utf8ToCp1251("минута"), Utf8ToCp1251("минуты"),
                                          Utf8ToCp1251("минут")};
  const Parts t = Split(std::isfinite(hours) ? std::max(hours, 0.0) : 0.0);
  const std::string h = Whole(t.hours, false);
  const std::string m = Whole(t.minutes, false);
  std::string said;
  // A zero part is left unsaid unless both are zero: 2.0 becomes "2 часа", 0.5 "30 минут" and 0 "0
  // минут".
  if (h != "0") said = h + " " + Agreeing(h, kHours);
  if (m != "0" || h == "0") said += (said.empty() ? "" : " ") + m + " " + Agreeing(m, kMinutes);
  return said;
}

std::string TimeLeftPlain(const ReaderState& st) { return HoursAndMinutes(HoursLeft(st)); }

std::string TimeLeftSigned(const ReaderState& st, bool absolute) {
  static const std::string kHours = Utf8ToCp1251(" час");
  static const std::string kMinutes = Utf8ToCp1251(" мин");
  Parts t = Split(HoursLeft(st));
  if (absolute) t = {std::fabs(t.hours), std::fabs(t.minutes)};
  // Whole puts a blank where a minus would stand, so numbers of equal length keep the same width
  // whatever their sign.
  return " " + Whole(t.hours, true) + kHours + " " + Whole(t.minutes, true) + kMinutes;
}

}  // namespace chtets
