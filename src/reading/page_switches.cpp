#include "reading/page_switches.h"

#include <cstdint>

#include "core/main_form.h"
#include "core/page_assembly.h"
#include "reading/speech_program.h"

namespace chtets {
namespace {

// Shows the rebuilt page and puts the caret back at CaretPos, in view.
void ShowPageAtCaret(ReaderState& st) {
  MainForm& form = *st.MainForm;
  form.ShowText(st.PageText);
  form.FocusText1();
  form.SetCaretPosition(form.TextLength());
  form.SetCaretPosition(st.CaretPos);
}

// Rebuilds the shown page with the caret of Text1 as the new CaretPos.
void RebuildAtTextCaret(ReaderState& st) {
  const int32_t caret = st.MainForm->CaretPosition();
  st.CurLine = st.PageLine;
  AssemblePage(st);
  // A caret past 16 bits cannot be kept; CaretPos then stays 0.
  if (FitsInt16(caret)) st.CaretPos = static_cast<int16_t>(caret);
  ShowPageAtCaret(st);
}

// Rebuilds the shown page keeping CaretPos.
void RebuildKeepingCaretPos(ReaderState& st) {
  const int16_t caret = st.CaretPos;
  st.CurLine = st.PageLine;
  AssemblePage(st);
  st.CaretPos = caret;
  ShowPageAtCaret(st);
}

}  // namespace

void RefreshCaret(ReaderState& st) {
  MainForm& form = *st.MainForm;
  form.FocusText1();
  form.SetCaretPosition(form.TextLength());
  form.SetCaretPosition(st.CaretPos);
  form.FocusText1();
}

void OnEnToRusClick(ReaderState& st) {
  st.EnToRus = st.MainForm->CheckValue(Check::Check6) != 0 ? kTrue : kFalse;
  RebuildAtTextCaret(st);
}

void OnPoetryClick(ReaderState& st) { RebuildKeepingCaretPos(st); }

void OnNoHyphenClick(ReaderState& st) {
  const uint8_t value = st.MainForm->CheckValue(Check::Check4);
  // The position loader ticks the box for a text already read this way.
  if (value == 1 && st.NoHyphen == 1) return;
  st.NoHyphen = value;
  RebuildKeepingCaretPos(st);
}

void OnMainWindowActivate(ReaderState& st) {
  RefreshCaret(st);
  if (st.Activated == kFalse) {
    st.Activated = kTrue;
    if (st.AutoStart != kFalse) StartSpeechProgram(st, WindowState::Normal, false);
  }
  // Setting the box runs its click handler when the value changes, which
  // rebuilds the page once already; the rebuild below is the second one.
  if (st.EnToRus != kFalse) {
    st.MainForm->SetCheckValue(Check::Check6, 1);
    RebuildAtTextCaret(st);
  } else {
    st.MainForm->SetCheckValue(Check::Check6, 0);
  }
}

}  // namespace chtets
