#pragma once

#include <string>

#include "reading/reader.h"

namespace chtets {

// The listener's bookmarks in the shown book, kept in the book's bookmarks
// file (bookmark_file.h), read the first time they are asked for.

// The bookmarks of the shown book, read from its file when the book changed
// since they were last read.
Bookmarks& BookBookmarks(Reader& r);

// B: a bookmark at the word being heard (the caret while stopped); says
// "закладка N" (its number in the book's order) and the first words after
// it. A place that has one already is not marked twice. When the file
// cannot be written the bookmark is kept for this run and that is said.
void PutBookmark(Reader& r);

// Goes to bookmark index (0-based) of BookBookmarks as a move goes
// (place_move.h): "закладка N" and its words said while stopped. One past the
// book's last line (a book that shrank) says "закладка за концом книги" and
// nothing moves.
void GoToBookmark(Reader& r, size_t index);

// Removes bookmark index from the list and the file; says "закладка N
// удалена".
void RemoveBookmark(Reader& r, size_t index);

// The row of bookmark index in the list of bookmarks: its number, its
// chapter if the book has chapters, its share and its first words, e.g.
// "2, глава 3, 40 %, Каштанка металась".
std::string BookmarkRow(Reader& r, size_t index);

}  // namespace chtets
