/*
 * Holds one of two settings at a time, a number of minutes with the moment it was set or the line
 * where a chapter ends, and the other is zero. The key steps through them, and the reading clock
 * asks at each page end whether the one in force has run out.
 */
#include "reading/sleep_timer.h"

#include <iterator>
#include <string>
#include <string_view>

#include "base/clock.h"
#include "reading/captions.h"
#include "reading/chapter_moves.h"
#include "reading/feedback.h"
#include "reading/place_move.h"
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

bool Blank(std::string_view line) { return line.find_first_not_of(' ') == std::string_view::npos; }

// The index of the chapter whose start ends the one heard at line: the next
// heading after line, or the one after it when only blank lines lie between
// line and that heading (the listener is at the chapter's very start).
size_t NextChapterEnd(const ReaderState& st, int32_t line) {
  const ChapterList& chapters = st.Book.chapters;
  auto next = static_cast<size_t>(ChapterOfLine(chapters, line) + 1);
  if (next < chapters.size()) {
    bool blank = true;
    for (int32_t l = line; l < chapters[next].line && blank; ++l) blank = Blank(st.Lines[l]);
    if (blank) ++next;
  }
  return next;
}

}  // namespace

void StepSleepTimer(Reader& r) {
  const ChapterList& chapters = r.st.Book.chapters;
  if (r.sleep_until_line != 0) {
    r.sleep_until_line = 0;
    r.sleep_minutes = 0;
  } else if (r.sleep_minutes == kSteps[std::size(kSteps) - 1] && !chapters.empty()) {
    const size_t next = NextChapterEnd(r.st, LineOfPlace(r.st, PlaceInPage(r)));
    // After the last chapter the mark is one past the last line.
    r.sleep_until_line = next < chapters.size() ? chapters[next].line : r.st.LineCount + 1;
    r.sleep_minutes = 0;
    Say(r, Phrase(Said::kSleepToChapterEnd));
    return;
  } else {
    r.sleep_minutes = NextStep(r.sleep_minutes);
  }
  r.sleep_set_at = Now(r.st);
  if (r.sleep_minutes == 0) {
    Say(r, Phrase(Said::kSleepOff));
  } else {
    Say(r, Phrase(Said::kSleepIn) + std::to_string(r.sleep_minutes) + Phrase(Said::kMinutes));
  }
}

bool SleepAtPageEnd(Reader& r) {
  if (r.sleep_until_line != 0) {
    // CurLine is where the next page would begin, so a page that runs across the heading is still
    // read to its end.
    if (r.st.CurLine < r.sleep_until_line) return false;
  } else {
    if (r.sleep_minutes == 0) return false;
    float elapsed = Now(r.st) - r.sleep_set_at;
    // Set for 30 minutes at 85800 and asked at 1200: -84600 + 86400 = 1800 seconds, so the time is
    // up.
    if (elapsed < 0) elapsed += kSecondsPerDay;  // past midnight
    if (elapsed < r.sleep_minutes * 60.0f) return false;
  }
  r.sleep_minutes = 0;
  r.sleep_until_line = 0;
  r.st.MainForm->SetCaretPosition(r.st.MainForm->TextLength());
  // StartStop is a toggle, so reading must be on here. The caret is already at the page's end for
  // it to save, and the message follows because stopping silences the voice.
  StartStop(r);
  Say(r, Phrase(Said::kSleepStopped));
  return true;
}

}  // namespace chtets
