#include "reading/reading_clock.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include "core/page_assembly.h"
#include "core/text_loader.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "reading/captions.h"
#include "reading/page_navigation.h"
#include "reading/shared_steps.h"
#include "reading/status_labels.h"
#include "speech/replacement_table.h"
#include "speech/speak_page_text.h"
#include "speech/speech_link.h"
#include "storage/position_file.h"

namespace chtets {
namespace {

constexpr float kSecondsPerDay = 86400;
// A clock difference above this has crossed midnight (caret only).
constexpr float kMidnightThreshold = 1000;
constexpr int16_t kAutosaveEvery = 29;

float Now(const ReaderState& st) { return st.Clock->SecondsSinceMidnight(); }

bool ReadingOn(const ReaderState& st) { return st.Stopped == kFalse; }

bool Ticked(const ReaderState& st, Check which) { return st.MainForm->CheckValue(which) == 1; }

void StopReading(Reader& r) {
  ReaderState& st = r.st;
  HaltReading(st);
  st.Speech->Silence();
  if (TakeCaretPos(st)) st.MainForm->SetCaretPosition(st.CaretPos);
  SavePosition(st, st.TextPath, st.PageLine, st.CaretPos);
  st.MainForm->FocusText1();
}

// Speech begins at the start of the word under the caret: just after the
// nearest space or period to its left, or at the page's start.
int16_t WordStart(const std::string& page, int16_t caret) {
  for (int16_t k = caret; k >= 1; --k) {
    if (static_cast<size_t>(k) > page.size()) continue;
    const char c = page[k - 1];
    if (c == ' ' || c == '.') return k;
  }
  return 0;
}

void StartReading(Reader& r) {
  ReaderState& st = r.st;
  MainForm& form = *st.MainForm;
  if (st.ReplacementsStale != kFalse) {
    LoadReplacementTable(st);
    st.ReplacementsStale = kFalse;
  }
  if (st.TextStale != kFalse) ReLoad(st);  // a text gone unreadable keeps the page shown

  form.SetTimerEnabled(Timer::Timer2, true);
  st.AutosaveTicks = 0;
  st.Stopped = kFalse;
  r.Label1Text.clear();
  if (!st.PageText.empty()) {
    TakeCaretPos(st);
    if (st.CaretPos > 0) st.CaretPos = WordStart(st.PageText, st.CaretPos);
    form.SetCaretPosition(st.CaretPos);
    const size_t from = static_cast<size_t>(st.CaretPos < 0 ? 0 : st.CaretPos);
    SpeakPageText(st, from < st.PageText.size() ? st.PageText.substr(from) : std::string());
    st.PageStartTime = Now(st);
  }
  form.SetTimerEnabled(Timer::Timer1, true);
  form.SetCaption(Caption::Command2, kStopCaption);
  if (form.TextLength() == st.CaretPos) {
    Jump(r);
    return;
  }
  CaretLineToTop(form, st.CaretPos);
  form.SetTimerEnabled(Timer::Timer3, false);
  form.SetTimerEnabled(Timer::Timer3, true);
  ShowStartLabels(st, false);
  if (Ticked(st, Check::Check2)) {
    form.FocusCheck(Check::Check2);
  } else {
    form.FocusText1();
  }
  form.SetTimerEnabled(Timer::Timer5, true);
}

// The text has been read to its end: it needs no position any more.
void ForgetPosition(const ReaderState& st) {
  const std::string path = PositionPathOf(st.TextPath);
  if (Ticked(st, Check::Check1) || path.empty()) return;
  SetHiddenAttribute(path, false);
  RemoveFile(path);
}

// Turns to the next page; false when the text has ended instead.
bool TurnPage(Reader& r) {
  ReaderState& st = r.st;
  MainForm& form = *st.MainForm;
  st.PageLine = st.CurLine;
  form.SetCaption(Caption::Label1, "");
  r.Label1Text.clear();
  AssemblePage(st);
  if (st.TextEnded != kFalse) {
    form.SetCaretPosition(form.TextLength());
    ForgetPosition(st);
    return false;
  }
  form.ShowText(st.PageText);
  SpeakPageText(st, st.PageText);
  if (Ticked(st, Check::Check2)) form.FocusCheck(Check::Check2);
  st.PageStartTime = Now(st);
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
  float elapsed = Now(st) - st.PageStartTime;
  if (elapsed < 0) elapsed += kSecondsPerDay;
  if (elapsed > st.PageSeconds && !TurnPage(r)) return;
  ShowSecondsLeft(r, st.PageSeconds - elapsed);
  FollowSpeech(r);
  if (r.CaretMark > st.PageLen) return;
  if (r.CaretMark < 0) r.CaretMark = 0;
  if (Ticked(st, Check::Check2)) return;
  st.MainForm->SetCaretPosition(r.CaretMark);
}

void AutosaveTick(Reader& r) {
  ReaderState& st = r.st;
  if (!st.MainForm->TimerEnabled(Timer::Timer1)) return;
  if (st.AutosaveTicks == kAutosaveEvery) {
    SavePosition(st, st.TextPath, st.PageLine, st.CaretPos);
    st.AutosaveTicks = 0;
  } else {
    ++st.AutosaveTicks;
  }
}

}  // namespace chtets
