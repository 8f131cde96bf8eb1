#pragma once

#include "reading/reader.h"

namespace chtets {

// Moves by chapter, over the loaded book's chapters (st.Book.chapters). The
// chapter reached is shown from its heading line; while reading, reading
// goes on from there, while stopped its title is said. A book without
// chapters says "в книге нет глав" and nothing moves. The place is saved as
// a page turn saves it.

// On to the next chapter after the line being heard; after the last one
// "это последняя глава" is said and nothing moves.
void NextChapter(Reader& r);

// Goes to chapter index (0-based) of the book's chapters, as the keys do;
// -1: the start of the book.
void GoToChapter(Reader& r, int index);

// The index in chapters of the last chapter beginning at or before line; -1
// when none does.
int ChapterOfLine(const ChapterList& chapters, int32_t line);

// To the start of the chapter being heard; called again within
// kRepeatSeconds of the last call, the chapter before, and so on. Before the
// first chapter: the start of the book, "начало книги".
void ChapterStart(Reader& r);

}  // namespace chtets
