// The book reader over any file: a FictionBook (seeded in every encoding of
// its prolog), a zip, or anything else. Whatever the bytes, the reader gives
// lines with no CR or LF inside them, chapters on lines it made in reading
// order, and an author and title with no line end.

#include <cstddef>
#include <cstdint>
#include <string>

#include "books/book_reader.h"
#include "fuzz_support.h"

namespace {

// The lines of a book's text; false when a CR or LF stands alone.
bool CountLines(const std::string& text, size_t& lines) {
  lines = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') return false;
    if (text[i] != '\r') continue;
    if (i + 1 >= text.size() || text[i + 1] != '\n') return false;
    ++lines;
    ++i;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const chtets::BookText book =
      chtets::ReadBook(std::string(reinterpret_cast<const char*>(data), size));
  if (book.kind != chtets::kBookFb2 && book.kind != chtets::kBookEpub) return 0;
  size_t lines = 0;
  FUZZ_CHECK(CountLines(book.text, lines));
  FUZZ_CHECK(book.text.empty() || (book.text.size() >= 2 && book.text.back() == '\n'));
  int32_t last = 0;
  for (const chtets::Chapter& c : book.info.chapters) {
    FUZZ_CHECK(c.line >= 1 && static_cast<size_t>(c.line) <= lines);
    FUZZ_CHECK(c.line >= last);
    FUZZ_CHECK(c.level >= 1);
    FUZZ_CHECK(c.title.find_first_of("\r\n") == std::string::npos);
    last = c.line;
  }
  FUZZ_CHECK(book.info.author.find_first_of("\r\n") == std::string::npos);
  FUZZ_CHECK(book.info.title.find_first_of("\r\n") == std::string::npos);
  return 0;
}
