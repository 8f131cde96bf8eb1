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

// The kinds of book the reader opens, as ReaderState::BookKind holds them.
inline constexpr int16_t kBookText = 0;     // a text file
inline constexpr int16_t kBookFb2 = 1;      // FictionBook, also inside a zip
inline constexpr int16_t kBookEpub = 2;     // EPUB
inline constexpr int16_t kBookZipText = 3;  // a text file inside a zip

// What can be wrong with a book the reader opens. A damaged book or one
// with a part missing still shows what could be read; the others do not
// open.
enum class BookProblem : int16_t {
  kNone,
  kDamaged,          // its XML breaks off or is not well formed
  kMissingPart,      // a part its EPUB package names is not in the archive
  kProtected,        // encrypted
  kTooLarge,         // inflates to more than the reader takes
  kUnknownEncoding,  // its XML prolog names an encoding the reader lacks
  kNoBook,           // an archive with no book the reader knows in it
};

}  // namespace chtets
