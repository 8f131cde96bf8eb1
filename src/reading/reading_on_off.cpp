/*
 * Switches reading on and off in steps that other commands can also call one by one. CaretPos ties
 * them together: a start settles it from the caret before SwitchReadingOn speaks the page from
 * that offset, and a stop takes it from the caret again after the voice is halted, then saves it.
 */
#include "reading/reading_on_off.h"

#include <string>

#include "core/reading_switch.h"
#include "books/book_reader.h"
#include "core/text_loader.h"
#include "base/clock.h"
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

void ReadStaleFiles(ReaderState& st) {
  if (st.ReplacementsStale != kFalse) {
    LoadReplacementTable(st);
    st.ReplacementsStale = kFalse;
  }
  if (st.TextStale != kFalse) ReLoad(st, LoadBook);  // a text gone unreadable keeps the page shown
}

}  // namespace

void StartReading(Reader& r) {
  ReaderState& st = r.st;
  MainForm& form = *st.MainForm;
  // Stale files come first, so that WordStart below searches the page as reloaded.
  ReadStaleFiles(st);
  if (!st.PageText.empty()) {
    TakeCaretPos(st);
    // In "One. Two" a caret at 7 goes back to 5, so that "Two" is said whole.
    if (st.CaretPos > 0) st.CaretPos = WordStart(st.PageText, st.CaretPos);
    form.SetCaretPosition(st.CaretPos);
  }
  SwitchReadingOn(r);
  if (form.TextLength() == st.CaretPos) {
    Jump(r);
    return;
  }
  ShowReadingStart(r, false);
  if (form.CheckValue(Check::Check2) == 1) {
    form.FocusCheck(Check::Check2);
  } else {
    form.FocusText1();
  }
  form.SetTimerEnabled(Timer::Timer5, true);
}

void SwitchReadingOn(Reader& r) {
  ReaderState& st = r.st;
  st.MainForm->SetTimerEnabled(Timer::Timer2, true);
  st.AutosaveTicks = 0;
  SetReading(st, true);
  // Emptied so that the next tick writes Label1 even when its text has not changed.
  r.Label1Text.clear();
  SpeechText speech;
  if (!st.PageText.empty()) {
    const size_t from = static_cast<size_t>(st.CaretPos < 0 ? 0 : st.CaretPos);
    // An offset at or past the page's end sends empty text; substr past the end would throw.
    speech = SpeakPageText(st, from < st.PageText.size() ? st.PageText.substr(from) : "");
    st.PageStartTime = st.Clock->SecondsSinceMidnight();
  }
  FollowPage(r, speech, st.CaretPos);
  st.MainForm->SetCaption(Caption::Command2, kStopCaption);
}

void ShowReadingStart(Reader& r, bool absolute) {
  MainForm& form = *r.st.MainForm;
  CaretLineToTop(form, r.st.CaretPos);
  form.SetTimerEnabled(Timer::Timer3, false);
  form.SetTimerEnabled(Timer::Timer3, true);
  ShowStartLabels(r.st, absolute);
}

void StopReading(Reader& r) {
  ReaderState& st = r.st;
  // Must run before TakeCaretPos: it may move the caret to the word being said, and that is the
  // place to save.
  HaltAndSilence(r);
  if (TakeCaretPos(st)) st.MainForm->SetCaretPosition(st.CaretPos);
  SavePosition(st, st.TextPath, st.PageLine, st.CaretPos);
  st.MainForm->FocusText1();
}

void HaltReading(ReaderState& st) {
  SetReading(st, false);
  st.MainForm->SetTimerEnabled(Timer::Timer2, false);
  st.MainForm->SetCaption(Caption::Command2, kStartCaption);
}

void HaltAndSilence(Reader& r) {
  // Reading stops at the word being said.
  if (VoiceAtWord(r)) r.st.MainForm->SetCaretPosition(r.voice.heard);
  HaltReading(r.st);
  r.st.Speech->Silence();
}

void HaltAndHush(ReaderState& st) {
  HaltReading(st);
  SpeakPageText(st, " ");
}

}  // namespace chtets
