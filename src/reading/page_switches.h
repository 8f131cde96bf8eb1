#pragma once

#include "core/reader_state.h"

namespace chtets {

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
