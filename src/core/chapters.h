#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace chtets {

// One chapter of the loaded book: a heading the listener can go to.
//
// The title is CP1251 bytes, as every text of the reader; level 1 is the
// outermost (a part or a book's section), deeper headings count up from it;
// line is the index in the line store of the line the chapter starts on
// (its heading line), 1 to LineCount.
struct Chapter {
  std::string title;
  int level = 1;
  int32_t line = 0;
};

// The chapters of a book in reading order (lines ascending). Empty: the book
// has none the reader could find.
using ChapterList = std::vector<Chapter>;

// What the reader knows of the loaded book beyond its lines, CP1251 bytes;
// empty where the book does not say (a plain text has no author).
struct BookInfo {
  std::string author;
  std::string title;
  ChapterList chapters;
};

}  // namespace chtets
