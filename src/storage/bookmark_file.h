#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace chtets {

// A place the listener marked in a book: the line of the store, the
// character in that line, the share of the book before it (0 to 100) and the
// first words after it (CP1251), as they were when it was put.
struct Bookmark {
  int32_t line = 0;
  int32_t character = 0;
  int share = 0;
  std::string words;
};

// A book's bookmarks, in the order of their places in the book.
using Bookmarks = std::vector<Bookmark>;

// Bookmarks a file holds at most; the rest of a longer file is not read.
inline constexpr size_t kMaxBookmarks = 10000;

// The bookmarks file of a text: its position file's path followed by
// ".marks" ("/books/war.txt" gives "/books/war.sp.marks"); empty when the
// text has no position file.
std::string BookmarkPathOf(const std::string& text_path);

// The file's layout: UTF-8 text, one bookmark a line, its fields separated
// by a tab: line, character, share, first words; a line that begins with
// "#" is a comment (the file begins with one that names it), lines end in LF
// (a CR before it is allowed). For example
//   # chtets bookmarks: line, character, share %, first words
//   120	14	3	Каштанка металась взад и вперёд
//
// Reads bytes as far as they are sound: at the first line that is not a
// comment, is not blank and is not a bookmark (a field missing, a number
// not a number or out of its range), reading stops, and what came before is
// kept. A last line cut short is kept when its numbers are whole. The
// bookmarks come back sorted by place; two at the same place are one.
Bookmarks DecodeBookmarks(std::string_view bytes);

// The file's bytes for bookmarks (a tab or line end in the words becomes a
// space).
std::string EncodeBookmarks(const Bookmarks& bookmarks);

// The bookmarks of the text at text_path; none when the file is missing or
// cannot be read.
Bookmarks LoadBookmarks(const std::string& text_path);

// Writes them as every file of the reader is written (new file, made
// durable, renamed); false when that failed, the file then as it was.
bool SaveBookmarks(const std::string& text_path, const Bookmarks& bookmarks);

}  // namespace chtets
