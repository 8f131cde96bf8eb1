/*
 * Takes the listener to a place given by its text, by a share of the book or by a listening time.
 * Each request is first turned into a line; then BeginMove, ShowPageAt and EndMove run in that
 * order, with BeginMove's answer handed on to EndMove. A request that leads nowhere is answered
 * through Say before BeginMove, so the page shown stays.
 */
#include "reading/find_commands.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/text_search.h"
#include "core/time_left.h"
#include "reading/captions.h"
#include "reading/feedback.h"
#include "reading/place_move.h"
#include "reading/sentence_moves.h"

namespace chtets {
namespace {

constexpr int kMostHours = 9999;

std::string_view Trimmed(std::string_view s) {
  const size_t first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

bool Number(std::string_view s, int high, int& value) {
  // At most four digits, so the conversion cannot overflow an int; signs and inner spaces are
  // refused. value is written even when it exceeds high, so callers must go by the result.
  if (s.empty() || s.size() > 4 || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  std::from_chars(s.data(), s.data() + s.size(), value);
  return value <= high;
}

// Hours from the start of the book to the start of line (its lines before
// it), as the time left counts them.
double HoursBefore(ReaderState& st, int32_t line) {
  const int32_t kept = st.CurLine;
  st.CurLine = 0;
  const double all = HoursLeft(st);
  st.CurLine = line;
  const double rest = HoursLeft(st);
  st.CurLine = kept;
  return all - rest;
}

// The first line whose start lies at least hours from the book's start.
int32_t LineAtHours(ReaderState& st, double hours) {
  int32_t low = 1;
  int32_t high = st.LineCount;
  // The halving relies on HoursBefore not falling as the line grows. When no line lies far enough,
  // the last one is returned.
  while (low < high) {
    const int32_t mid = low + (high - low) / 2;
    if (HoursBefore(st, mid) < hours) {
      low = mid + 1;
    } else {
      high = mid;
    }
  }
  return low;
}

void GoToLine(Reader& r, int32_t line) {
  const bool was_reading = BeginMove(r);
  ShowPageAt(r, line);
  // PagePlace is built after ShowPageAt and so names the new page.
  EndMove(r, was_reading, 0, {}, PagePlace(r.st));
}

}  // namespace

void SearchNext(Reader& r, const std::string& text) {
  ReaderState& st = r.st;
  if (st.MainForm == nullptr) return;
  // Kept as typed, before folding and before the checks, so a text that is not found is offered
  // again too.
  r.last_search = text;
  const std::string folded = FoldedNeedle(text);
  if (folded.empty()) {
    Say(r, Phrase(Said::kNothingToFind));
    return;
  }
  const SearchHit hit = FindNext(st.Lines, st.LineCount, TextPlaceOf(st, PlaceInPage(r)), folded);
  if (!hit.found) {
    Say(r, Phrase(Said::kNotFound));
    return;
  }
  const bool was_reading = BeginMove(r);
  ShowPageAt(r, hit.place.line);
  // The page begins on the line found.
  const int32_t at = hit.place.character;
  // The offset in the line therefore serves as the offset in the page, limited to what int16_t
  // holds: 40000 becomes 32767.
  const auto place = static_cast<int16_t>(std::clamp(at, 0, int32_t{INT16_MAX}));
  EndMove(r, was_reading, place, SentenceFrom(st, static_cast<size_t>(place)),
          hit.wrapped ? Phrase(Said::kFromStart) : std::string());
}

bool ParsePlaceRequest(std::string_view text, PlaceRequest& request) {
  text = Trimmed(text);
  const size_t colon = text.find(':');
  if (colon != std::string_view::npos) {
    int hours = 0;
    int minutes = 0;
    const std::string_view m = text.substr(colon + 1);
    // "1:30" gives 90 minutes; "1:5" and "1: 30" fail because exactly two characters must follow
    // the colon. request is left untouched on failure.
    if (!Number(Trimmed(text.substr(0, colon)), kMostHours, hours) || m.size() != 2 ||
        !Number(m, 59, minutes)) {
      return false;
    }
    request = {true, 0, hours * 60 + minutes};
    return true;
  }
  if (!text.empty() && text.back() == '%') text = Trimmed(text.substr(0, text.size() - 1));
  int share = 0;
  if (!Number(text, 100, share)) return false;
  request = {false, share, 0};
  return true;
}

void GoToShareOrTime(Reader& r, const std::string& text) {
  ReaderState& st = r.st;
  if (st.MainForm == nullptr || st.LineCount <= 0) return;
  PlaceRequest request;
  if (!ParsePlaceRequest(text, request)) {
    Say(r, Phrase(Said::kNotAPlace));
    return;
  }
  if (!request.is_time) {
    const auto line = static_cast<int32_t>(std::lround(request.share / 100.0 * st.LineCount));
    GoToLine(r, std::clamp(line, 1, st.LineCount));
    return;
  }
  const double hours = request.minutes / 60.0;
  // Measured to the line after the last, so that the last line's own time is included.
  const double whole = HoursBefore(st, st.LineCount + 1);
  if (hours > whole) {
    Say(r, Phrase(Said::kPastTheEnd) + HoursAndMinutes(whole));
    return;
  }
  GoToLine(r, LineAtHours(st, hours));
}

}  // namespace chtets
