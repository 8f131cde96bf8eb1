#include "reading/reading_clock.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include "core/main_form.h"
#include "core/page_assembly.h"
#include "core/reading_switch.h"
#include "base/clock.h"
#include "base/files.h"
#include "reading/captions.h"
#include "reading/reading_on_off.h"
#include "reading/settings_saving.h"
#include "reading/sleep_timer.h"
#include "speech/speak_page_text.h"
#include "storage/position_file.h"

namespace chtets {
namespace {

constexpr float kSecondsPerDay = 86400;
// A clock difference above this has crossed midnight (caret only).
constexpr float kMidnightThreshold = 1000;
constexpr int16_t kAutosaveEvery = 29;

float Now(const ReaderState& st) { return st.Clock->SecondsSinceMidnight(); }

bool Ticked(const ReaderState& st, Check which) { return st.MainForm->CheckValue(which) == 1; }

// The text has been read to its end: it needs no position any more.
void ForgetPosition(const ReaderState& st) {
  const std::string path = PositionPathOf(st.TextPath);
  // A text that could not be read was not read to its end either.
  if (Ticked(st, Check::Check1) || path.empty() || st.LineCount == 0) return;
  RemoveFile(path);
}

// Turns to the next page; false when the text has ended or the sleep timer
// stopped reading instead.
bool TurnPage(Reader& r) {
  if (SleepAtPageEnd(r)) return false;
  ReaderState& st = r.st;
  MainForm& form = *st.MainForm;
  st.PageLine = st.CurLine;
  form.SetCaption(Caption::Label1, "");
  r.Label1Text.clear();
  AssemblePageText(st);
  if (st.TextEnded != kFalse) {
    ShowTimeLeftAndShare(st);
    form.SetCaretPosition(form.TextLength());
    ForgetPosition(st);
    return false;
  }
  // The voice gets the page first, then the screen, then the disk: showing a
  // page and making its place durable take milliseconds that would be heard
  // as a pause between pages.
  FollowPage(r, SpeakPageText(st, st.PageText), 0);
  st.PageStartTime = Now(st);
  form.ShowText(st.PageText);
  ShowTimeLeftAndShare(st);
  if (Ticked(st, Check::Check2)) form.FocusCheck(Check::Check2);
  // The place heard is on disk within one page, whatever ends the program.
  TellSaveFailureOnce(r, SavePosition(st, st.TextPath, st.PageLine, st.CaretPos), {});
  return true;
}

// Label1 := " " + W + " сек", written only when it changes. Built in a fixed
// buffer so that a tick allocates nothing.
void ShowSecondsLeft(Reader& r, float left) {
  const double w = std::floor(left);
  if (!std::isfinite(w) || w < INT32_MIN || w > INT32_MAX) return;
  char text[32] = " ";
  auto [end, ec] = std::to_chars(text + 1, text + 16, static_cast<long long>(w));
  if (ec != std::errc()) return;
  const std::string_view suffix(kSecondsSuffix);
  end = std::copy(suffix.begin(), suffix.end(), end);
  const std::string_view caption(text, static_cast<size_t>(end - text));
  if (caption == r.Label1Text) return;
  r.Label1Text.assign(caption);
  r.st.MainForm->SetCaption(Caption::Label1, r.Label1Text);
}

// CaretMark := CaretPos + the characters spoken since the page started,
// unless that does not fit 16 bits.
void FollowSpeech(Reader& r) {
  ReaderState& st = r.st;
  float d = std::fabs(Now(st) - st.PageStartTime);
  if (d > kMidnightThreshold) d = std::fabs(Now(st) - st.PageStartTime + kSecondsPerDay);
  const float spoken = std::floor(d * st.CaretSpeed);
  if (!std::isfinite(spoken)) return;
  const double mark = static_cast<double>(st.CaretPos) + spoken;
  if (mark < INT16_MIN || mark > INT16_MAX) return;
  r.CaretMark = static_cast<int16_t>(mark);
}

}  // namespace

void StartStop(Reader& r) {
  if (ReadingOn(r.st)) {
    StopReading(r);
  } else {
    StartReading(r);
  }
}

// Failing steps are skipped; the tick goes on with the next one.
void ReadingTick(Reader& r) {
  ReaderState& st = r.st;
  const float elapsed = SecondsSince(*st.Clock, st.PageStartTime);
  const bool voice_holds = VoiceHoldsPage(r);
  if (!voice_holds && elapsed > st.PageSeconds && !TurnPage(r)) return;
  ShowSecondsLeft(r, st.PageSeconds - elapsed);
  if (VoiceAtWord(r)) return;  // the voice's words move the caret
  FollowSpeech(r);
  if (r.CaretMark > st.PageLen) return;
  if (r.CaretMark < 0) r.CaretMark = 0;
  if (Ticked(st, Check::Check2)) return;
  st.MainForm->MoveReadingMark(r.CaretMark);
}

int ReadingTickMs(const Reader& r) {
  return VoiceAtWord(r) ? kFollowingTickMs : kReadingTickMs;
}

void VoiceFinished(Reader& r) {
  if (ReadingOn(r.st)) TurnPage(r);
}

void AutosaveTick(Reader& r) {
  ReaderState& st = r.st;
  if (!ReadingOn(st)) return;
  if (st.AutosaveTicks == kAutosaveEvery) {
    TellSaveFailureOnce(r, SavePosition(st, st.TextPath, st.PageLine, PlaceHeard(r)), {});
    st.AutosaveTicks = 0;
  } else {
    ++st.AutosaveTicks;
  }
}

}  // namespace chtets
