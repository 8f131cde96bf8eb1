#pragma once

#include <string>

#include "core/reader_state.h"

namespace chtets {

// The whole percentage of the lines up to CurLine, never above 100 (a page
// that ends the text leaves CurLine past the last line); -1 when CurLine or
// LineCount is 0.
int PercentRead(const ReaderState& st);

// Label7: " " + PercentRead + " %", or the empty text when there is none.
std::string PercentReadCaption(const ReaderState& st);

// The speaking time of the lines after CurLine, in hours: from SecPerLine, or,
// once the voice's pace has been measured (MeasuredPace), that pace times
// PageMul times the characters' cost of lines CurLine to LineCount, summed
// exactly from their counts (kept as a running total, so that a page turn
// costs the page, not the book). Past the end of the text (CurLine beyond
// LineCount) nothing is left.
double HoursLeft(const ReaderState& st);

// The same speaking time for the lines from line on (0 or 1: the whole text).
double HoursFrom(const ReaderState& st, int32_t from);

// The speaking time of characters whose cost adds up to sum, in seconds:
// PageMul x sum + PageAdd rounded once to a float, or MeasuredPace x PageMul
// x sum once the voice's pace has been measured.
double SpokenSeconds(const ReaderState& st, float sum);

// Hours as " H час M мин", the whole hours and minutes written plainly
// ("2.25 hours" gives " 2 час 15 мин").
std::string HoursAndMinutes(double hours);

// Hours as they are said, the nouns agreeing with their numbers: "1 час 1
// минута", "2 часа 5 минут", "25 часов". The whole hours are left out when
// there are none, the minutes when there are none but hours: "0 минут" for
// nothing at all.
std::string SpokenHoursAndMinutes(double hours);

// The time left as the page labels write it, in HoursAndMinutes' form.
std::string TimeLeftPlain(const ReaderState& st);

// The time left with a place for a sign before each number: " " + H + " час"
// + " " + M + " мин", where H and M carry a leading space when not negative
// ("  2 час  15 мин"). absolute takes both as absolute values.
std::string TimeLeftSigned(const ReaderState& st, bool absolute = false);

}  // namespace chtets
