#pragma once

#include <cstdint>
#include <string>

#include "core/chapters.h"
#include "core/code_page.h"
#include "core/reader_state.h"

namespace chtets {

// A book as its reader made it.
struct BookText {
  int16_t kind = kBookText;
  // The lines in CP1251, each ended by CR LF, and the encoding the book's
  // own text was in; for kBookText and kBookZipText the file's bytes as they
  // are, to be read as a text file is.
  std::string text;
  int16_t encoding = kEncodingUtf8;
  BookInfo info;
  BookProblem problem = BookProblem::kNone;
  int32_t problem_line = 0;  // the line of the file where it was found, 0 if none
};

// A book of kind that could not be read for problem.
inline BookText Unread(int16_t kind, BookProblem problem) {
  BookText book;
  book.kind = kind;
  book.problem = problem;
  return book;
}

// Reads a book from its file's bytes, its kind told by what they hold: an
// XML document with the root FictionBook; a zip whose "mimetype" says
// "application/epub+zip" (or that has META-INF/container.xml); a zip holding
// a ".fb2" (the first, when there are more); a zip holding a ".txt"; and
// anything else a text file. A book that cannot be read at all comes back
// with a problem and no text; a damaged one with what came before the fault.
BookText ReadBook(std::string bytes);

// Opens the book at path as LoadText opens a text file, of any kind
// ReadBook knows, and sets Book, BookKind, Problem and ProblemLine. A book
// with a problem that lets nothing be read (protected, too large, ...)
// changes nothing but those fields and Label2, and gives false; a problem
// is also written to standard error.
bool LoadBook(ReaderState& st, const std::string& path);

// The bytes of the text file at path as far as its lines go
// (ReadTextFileBytes), or of the text file inside the zip at path: what a
// change of encoding reads again.
bool ReadTextBytes(const std::string& path, std::string& bytes);

}  // namespace chtets
