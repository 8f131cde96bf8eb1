#pragma once

#include <cstddef>

#include "core/reader_state.h"

namespace chtets {

// The closing message appended to the last page of a text (CP1251).
extern const char* const kClosingMessage;

// A page holds at most this many characters, so that every caret position
// in it fits 16 bits, whatever the page size; only a line longer than this
// makes a longer page, of that line alone.
inline constexpr size_t kMaxPageLength = 32767;

// Cuts the next page out of the line store from CurLine into PageText:
// whole lines joined by " " CR LF, the page ending at the first sentence end
// (EndsPageLine of sentence_ends.h: ".", "?" or "!" as the last
// character that is not a space, CR or LF) once its non-blank lines hold more than PageSize characters, or at the latest
// past twice PageSize. The count is 16-bit: an addition past 32767 is skipped,
// and when twice PageSize does not fit 16 bits every count past PageSize ends
// the page. Blank lines (spaces only) are taken but never counted. A line
// that would carry the page past kMaxPageLength starts the next page instead
// (the page then ends as at the size limit, a joined hyphen given back),
// unless the page holds only blank lines so far.
// Poetry mode (Check7 ticked) follows every line with " {wait 1}".
// De-hyphenation (NoHyphen 1) joins a line ending in "-" (spaces after it
// allowed) with the next one, dropping the hyphen, what follows it and the
// line's pause. Look-alikes (EnToRus) become Cyrillic letters. The page after
// which no page would be left gets the closing message, outside PageLen.
// When PageLine is at or past LineCount, reports the end instead (TextEnded,
// Stopped, Timer1 off, "Пуск", Label1 emptied) and keeps PageText.
// Leaves CurLine on the line after the page, CaretPos 0, PageLen set, and
// Label5 and Label7 refreshed. Never writes Text1.
// The caller first makes PageLine and CurLine equal. Requires st.MainForm.
void AssemblePage(ReaderState& st);

// AssemblePage in two steps, for a caller that sends the page before it shows
// anything: the page alone, then Label5 and Label7 as AssemblePage leaves them
// (the time left may have to count the rest of the book).
void AssemblePageText(ReaderState& st);
void ShowTimeLeftAndShare(ReaderState& st);

// The line after the page that AssemblePage would cut from line from, as it
// leaves CurLine, without cutting it: the same count and the same ends (the
// length limit taken on whole lines and their separators). Touches nothing.
int32_t PageEndLine(const ReaderState& st, int32_t from);

// The first line of the page before the one from shown, as reading forward
// cut it: the earliest line whose page (PageEndLine) reaches shown, one page
// of lines at most tried; 0 when shown is 0. Touches nothing.
int32_t PageBefore(const ReaderState& st, int32_t shown);

// The page shown (from PageLine) and the pages of the text, as the page keys
// count them: Ctrl+PageUp's steps (PageBefore) back to the first text, and
// the pages cut from PageLine to the end. Page 1 when no text stands before
// PageLine. A few milliseconds on a 99,998-line book.
struct PageCount {
  long long page = 1;
  long long pages = 1;
};
PageCount CountPages(const ReaderState& st);

}  // namespace chtets
