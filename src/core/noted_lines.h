#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "core/line_splitter.h"
#include "core/line_store.h"

namespace chtets {

// Where the next line of a text whose lines are noted from its CRs begins.
struct NextLine {
  size_t start = 0;
  // Whether start follows a CR, so that an LF there still belongs to it.
  bool after_cr = false;
};

// Puts after table's entries the lines that the n CRs at crs end in text
// (its bytes from the first on), as CutLines of line_splitter.h cuts them,
// but no more than table can take to hold `most` entries; the first byte of
// each (the CR of an empty one) goes to first_bytes when it is given. next
// says where the first of them begins, and then where the one after the last
// begins. The byte after a CR is looked at (for an LF) only once the next CR
// is given, so it need not be in text yet.
inline void AddNotedLines(const size_t* crs, size_t n, const char* text, NextLine& next,
                          std::vector<LineStore::Piece>& table, std::string* first_bytes,
                          size_t most) {
  n = std::min(n, most - std::min(most, table.size()));
  if (n == 0) return;
  // Written through pointers held in locals, the table made ready at once:
  // a byte written through the string could be any object's, the table's
  // ends too, which would then be read again after each.
  const size_t before = table.size();
  table.resize(before + n);
  LineStore::Piece* const piece = table.data() + before;
  char* first = nullptr;
  if (first_bytes != nullptr) {
    const size_t firsts = first_bytes->size();
    first_bytes->resize(firsts + n);
    first = first_bytes->data() + firsts;
  }
  size_t start = next.start;
  bool after_cr = next.after_cr;
  // The lines' starts are asked for some lines ahead: a text converted
  // whole has left the cache by the time its lines are cut.
  constexpr size_t kAhead = 16;
  for (size_t k = 0; k < n; ++k) {
    if (k + kAhead < n) __builtin_prefetch(text + crs[k + kAhead]);
    const size_t cr = crs[k];
    if (after_cr && text[start] == '\n') ++start;
    piece[k] = {start, cr - start};
    if (first != nullptr) first[k] = text[start];
    start = cr + 1;
    after_cr = true;
  }
  next = {start, after_cr};
}

// AddNotedLines for a file's lines as a table laid out as the line store
// keeps them holds them: kFileLines.max_lines after its entry 0.
inline void AddNotedFileLines(const size_t* crs, size_t n, const char* text, NextLine& next,
                              std::vector<LineStore::Piece>& table, std::string* first_bytes) {
  AddNotedLines(crs, n, text, next, table, first_bytes,
                static_cast<size_t>(kFileLines.max_lines) + 1);
}

}  // namespace chtets
