#pragma once

#include "core/reader_state.h"

namespace chtets {

// The closing message appended to the last page of a text (CP1251).
extern const char* const kClosingMessage;

// Cuts the next page out of the line store from CurLine into PageText, the
// page ending at the first sentence end once its non-blank lines hold more
// than PageSize characters, or at the latest past twice PageSize. Applies
// poetry pauses (Check7), de-hyphenation (NoHyphen) and look-alikes
// (EnToRus), appends the closing message to the last page, and at the end of
// the text reports the end instead (TextEnded, Stopped, Timer1 off, "Пуск").
// Leaves CurLine on the line after the page, CaretPos 0, PageLen set, and
// Label5 and Label7 refreshed. Never writes Text1.
// The caller first makes PageLine and CurLine equal.
void AssemblePage(ReaderState& st);

// Puts the caret of Text1 back at CaretPos, scrolled into view, with focus.
void RefreshCaret(ReaderState& st);

// Click handlers of the main window's switches that rebuild the shown page.
void OnEnToRusClick(ReaderState& st);   // Check6 "En->Rus"
void OnPoetryClick(ReaderState& st);    // Check7 "Стихи "
void OnNoHyphenClick(ReaderState& st);  // Check4 "NoPeren"

// The main window became active: caret refresh, the speech program started
// on the first activation when AutoStart is set, and Check6 brought in line
// with EnToRus.
void OnMainWindowActivate(ReaderState& st);

}  // namespace chtets
