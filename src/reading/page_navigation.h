#pragma once

#include "reading/reader.h"

namespace chtets {

// Page navigation. PageForward, PageBack, ToStart and NearEnd first stop
// reading (without saving the position: Timer1 and Timer2 off, "Пуск", the
// speech program silenced through SpeakPageText), then assemble and show the
// page at the new place with Text1 focused, leaving the system stopped.

// Command3 "Вперед": the page after the shown one; caret at 0, or at the end
// when the text has no page left; CaretMark := the caret.
void PageForward(Reader& r);

// Command5 "Назад": the page that ends about where the shown one begins
// (walks back twice PageSize characters, then forward to a line holding a
// space); caret at the end, or at 0 at the start of the text; CaretMark :=
// the caret.
void PageBack(Reader& r);

// Ctrl+PageUp: shows the page before the shown one as reading forward cut it
// (the earliest line whose page reaches the shown page's first line), caret
// on its first word, so that Enter reads it whole; stops reading as PageBack
// does. On the first page it stays there.
void PageBackWhole(Reader& r);

// Command4 "В начало": the first page (from line 0); caret at 0.
void ToStart(Reader& r);

// Command11 "В конец": the page from 20 lines before the end (line 0 for a
// text of 20 lines or fewer).
void NearEnd(Reader& r);

// Command14 "Jump": Text1 focused; while reading, the speech program is
// silenced and PageSeconds set to 0, so the next tick turns the page. Does
// nothing more while stopped.
void Jump(Reader& r);

// Key-up handler of the main window (every release, any modifiers): PageUp
// (33) or PageDown (34) released with the caret moved fewer than 50
// characters from CaretMark turns the page back or forward. CaretMark :=
// the caret.
void OnPageKeyUp(Reader& r, int key);

}  // namespace chtets
