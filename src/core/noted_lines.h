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
// up to kFileLines.max_lines lines after table's entry 0; the first byte of
// each (the CR of an empty one) goes to first_bytes when it is given. next
// says where the first of them begins, and then where the one after the last
// begins. The byte after a CR is looked at (for an LF) only once the next CR
// is given, so it need not be in text yet.
inline void AddNotedLines(const size_t* crs, size_t n, const char* text, NextLine& next,
                          std::vector<LineStore::Piece>& table, std::string* first_bytes) {
  const size_t lines = static_cast<size_t>(kFileLines.max_lines);
  const size_t taken = table.size() - std::min(table.size(), size_t{1});
  n = std::min(n, lines - std::min(lines, taken));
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
  for (size_t k = 0; k < n; ++k) {
    const size_t cr = crs[k];
    if (after_cr && text[start] == '\n') ++start;
    piece[k] = {start, cr - start};
    if (first != nullptr) first[k] = text[start];
    start = cr + 1;
    after_cr = true;
  }
  next = {start, after_cr};
}

}  // namespace chtets
