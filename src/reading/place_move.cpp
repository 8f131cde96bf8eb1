/*
 * Holds the steps that moves through the text have in common. BeginMove halts reading and reports
 * whether it was on, ShowPageAt brings up the page, and EndMove takes that report as was_reading,
 * sets the caret, resumes or speaks, and saves the position. NoteBackMove and RepeatedBackMove
 * keep in Reader what is needed to recognise the same back key pressed again soon on the same
 * page.
 */
#include "reading/place_move.h"

#include <algorithm>

#include "core/page_assembly.h"
#include "core/text_search.h"
#include "base/clock.h"
#include "reading/feedback.h"
#include "reading/reading_on_off.h"
#include "speech/speak_page_text.h"
#include "speech/speech_link.h"
#include "storage/position_file.h"

namespace chtets {
namespace {

float Now(const ReaderState& st) { return st.Clock != nullptr ? st.Clock->SecondsSinceMidnight() : 0; }

int16_t ClampToPage(const ReaderState& st, int32_t at) {
  // Offsets are kept in 16 bits, so on a page of 50000 characters 40000 becomes 32767; a negative
  // offset becomes 0.
  const auto size = static_cast<int32_t>(std::min<size_t>(st.PageText.size(), INT16_MAX));
  return static_cast<int16_t>(std::clamp(at, 0, size));
}

}  // namespace

int16_t PlaceInPage(const Reader& r) {
  const ReaderState& st = r.st;
  if (st.Stopped == kFalse) return ClampToPage(st, VoiceAtWord(r) ? r.voice.heard : r.CaretMark);
  return ClampToPage(st, st.MainForm->CaretPosition());
}

int32_t LineOfPlace(const ReaderState& st, int16_t at) {
  const size_t end = std::min(static_cast<size_t>(std::max<int16_t>(at, 0)), st.PageText.size());
  const auto breaks = std::count(st.PageText.begin(), st.PageText.begin() + static_cast<long>(end), '\n');
  return std::max(st.PageLine, 0) + static_cast<int32_t>(breaks);
}

TextPlace TextPlaceOf(const ReaderState& st, int16_t at) {
  at = ClampToPage(st, at);
  // At offset 0 the subtraction would wrap round and search the whole page, hence the test. In
  // "ab\ncd" offset 4 finds the break at 2 and gives column 4 - 3 = 1.
  const size_t lf = at > 0 ? st.PageText.rfind('\n', static_cast<size_t>(at) - 1) : std::string::npos;
  return {LineOfPlace(st, at), at - static_cast<int32_t>(lf == std::string::npos ? 0 : lf + 1)};
}

bool BeginMove(Reader& r) {
  if (r.st.Stopped != kFalse) return false;
  HaltReading(r.st);
  return true;
}

void ShowPageAt(Reader& r, int32_t line) {
  ReaderState& st = r.st;
  line = std::clamp(line, 0, std::max(st.LineCount, 0));
  if (line == st.PageLine && !st.PageText.empty()) return;
  st.CurLine = line;
  // PageLine keeps the start of the shown page, because AssemblePage moves CurLine on to the next
  // one.
  st.PageLine = line;
  AssemblePage(st);
  st.MainForm->ShowText(st.PageText);
  st.MainForm->FocusText1();
}

void EndMove(Reader& r, bool was_reading, int16_t at, const std::string& text,
             const std::string& message) {
  ReaderState& st = r.st;
  at = ClampToPage(st, at);
  st.MainForm->SetCaretPosition(at);
  st.CaretPos = at;
  r.CaretMark = at;
  const bool told = !message.empty() && st.Quiet == kFalse;
  // When reading resumes, text is not spoken separately.
  if (was_reading && st.TextEnded == kFalse) {
    SwitchReadingOn(r);
    ShowReadingStart(r, false);
    if (told) Say(r, message);
  } else if (st.Speech != nullptr) {
    if (told && text.empty()) {
      st.Speech->Speak(message);
    } else if (!text.empty()) {
      st.Speech->Speak(MakeSpeechText(st, told ? message + ". " + text : text).text);
    }
  }
  SavePosition(st, st.TextPath, st.PageLine, st.CaretPos);
}

bool RepeatedBackMove(Reader& r, int key) {
  const float since = Now(r.st) - r.back_at;
  // The clock counts from midnight, so a pair of presses across it gives a negative time and does
  // not count as repeated.
  return r.back_key == key && since >= 0 && since < kRepeatSeconds && r.back_line == r.st.PageLine;
}

void NoteBackMove(Reader& r, int key, int16_t at, int index) {
  r.back_key = key;
  r.back_at = Now(r.st);
  // Call this once the target page is shown, or the line noted is that of the page left behind.
  r.back_line = r.st.PageLine;
  r.back_offset = at;
  r.back_index = index;
}

}  // namespace chtets
