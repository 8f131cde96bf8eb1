#pragma once

#include <string>

#include "books/book_reader.h"

namespace chtets {

// True when bytes hold an XML document whose root is FictionBook, in any
// encoding the reader knows.
bool LooksLikeFb2(std::string_view bytes);

// Reads a FictionBook from its bytes into book: its lines, author, title,
// chapters and encoding (the prolog's; none declared is UTF-8).
void ReadFb2(std::string bytes, BookText& book);

}  // namespace chtets
