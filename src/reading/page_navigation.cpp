#include "reading/page_navigation.h"

#include <algorithm>
#include <cstdlib>

#include "core/page_assembly.h"
#include "reading/keyboard_commands.h"
#include "reading/reading_on_off.h"
#include "reading/shared_steps.h"
#include "speech/speech_link.h"

namespace chtets {
namespace {

constexpr int32_t kNearEndLines = 20;
constexpr int kKeyUpThreshold = 50;

// Navigation stops reading without saving and without touching CaretPos.
void StopForNavigation(ReaderState& st) {
  if (st.Stopped == kFalse) HaltAndHush(st);
}

void ShowPage(ReaderState& st) {
  st.PageLine = st.CurLine;
  AssemblePage(st);
  st.MainForm->ShowText(st.PageText);
  st.MainForm->FocusText1();
}

bool HoldsLine(int32_t i) { return i >= 0 && i <= kMaxLineIndex; }

// Walks back from CurLine to line 0 and returns the line at which the lines
// walked hold more than twice PageSize characters, or -1 when they never do.
// When twice PageSize does not fit 16 bits the length test fails, and a failed
// test counts as passed: the walk stops at its first line.
int32_t WalkBack(const ReaderState& st) {
  const int twice = 2 * st.PageSize;
  long long length = 0;
  // Lines above the store hold nothing: start at its top, so that a
  // damaged CurLine near 2^31 costs no long walk.
  for (int32_t i = std::min(st.CurLine, kMaxLineIndex); i >= 0; --i) {
    length += static_cast<long long>(st.Lines[i].size());
    if (!FitsInt16(twice) || length > twice) return i;
  }
  return -1;
}

// The first line from `from` on, up to LineCount + 1, that holds a space.
int32_t NextLineWithSpace(const ReaderState& st, int32_t from) {
  int32_t line = from;
  for (; line <= st.LineCount; ++line) {
    if (HoldsLine(line) && st.Lines[line].find(' ') != std::string::npos) break;
  }
  return line;
}

void TurnOnRelease(Reader& r, void (*turn)(Reader&)) {
  const int16_t old = r.CaretMark;
  TakeCaretMark(r);
  if (std::abs(old - r.CaretMark) < kKeyUpThreshold) turn(r);
}

}  // namespace

// Failing steps of the four moves are skipped.
void PageForward(Reader& r) {
  ReaderState& st = r.st;
  StopForNavigation(st);
  ShowPage(st);
  st.MainForm->SetCaretPosition(0);
  if (st.CurLine >= st.LineCount) st.MainForm->SetCaretPosition(st.MainForm->TextLength());
  TakeCaretMark(r);
}

void PageBack(Reader& r) {
  ReaderState& st = r.st;
  StopForNavigation(st);
  if (st.CurLine <= 0) st.CurLine = 0;
  const int32_t saved = WalkBack(st);
  st.CurLine = saved >= 1 ? NextLineWithSpace(st, saved) : 0;
  // The search led back to the shown page: take the page where the walk ended.
  if (st.PageLine == st.CurLine) st.CurLine = saved;
  ShowPage(st);
  MainForm& form = *st.MainForm;
  form.SetCaretPosition(form.TextLength());
  if (st.PageLine <= 0 || st.CurLine == 0) form.SetCaretPosition(0);
  TakeCaretMark(r);
}

void PageBackWhole(Reader& r) {
  ReaderState& st = r.st;
  StopForNavigation(st);
  st.CurLine = PageBefore(st, st.PageLine);
  ShowPage(st);
  st.MainForm->SetCaretPosition(0);
  TakeCaretMark(r);
}

void ToStart(Reader& r) {
  r.st.CurLine = 0;
  StopForNavigation(r.st);
  ShowPage(r.st);
  r.st.MainForm->SetCaretPosition(0);
}

void NearEnd(Reader& r) {
  ReaderState& st = r.st;
  st.CurLine = st.LineCount > kNearEndLines ? st.LineCount - kNearEndLines : 0;
  StopForNavigation(st);
  ShowPage(st);
}

void Jump(Reader& r) {
  ReaderState& st = r.st;
  st.MainForm->FocusText1();
  if (st.Stopped != kFalse) return;
  st.Speech->Silence();
  st.PageSeconds = 0;
}

void OnPageKeyUp(Reader& r, int key) {
  if (key == kKeyPageUp) TurnOnRelease(r, PageBack);
  if (key == kKeyPageDown) TurnOnRelease(r, PageForward);
}

}  // namespace chtets
