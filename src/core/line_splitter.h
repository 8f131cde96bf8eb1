#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/line_ends.h"
#include "core/line_store.h"

namespace chtets {

// How a text is cut into lines.
struct LineRules {
  // Lines taken at most; the rest of the text is cut off.
  int32_t max_lines;
  // When not 0, a first line longer than 20000 characters that holds LFs (a
  // file with LF line ends) is cut at its LFs instead, into at most this many
  // pieces, and the rest of the text is left out.
  int32_t max_split_pieces;
};

// A text file's lines: at most 99998, a long first line split at its LFs
// into pieces up to index 99999, so that the warning still fits.
inline constexpr LineRules kFileLines = {99998, kMaxLineIndex - 1};
// The clipboard's lines: as many as the store holds, the warning the last.
inline constexpr LineRules kClipboardLines = {kMaxLineIndex - 1, 0};

// The line that ends a text cut short at the line store's limits: a pause,
// then the warning.
extern const char* const kTextCutWarning;

// The lines of text as pieces of it, without their line ends. A line ends at
// a CR, an LF right after it belonging to the line end; a lone LF stays in
// the line, and a line end at the very end of the text starts no further
// line. An empty text has no lines. cut (when given) tells whether text went
// on past the last piece. ends, when given, are the text's CRs as its
// conversion noted them, which then need no search.
std::vector<LineStore::Piece> CutLines(std::string_view text, const LineRules& rules,
                                       bool* cut = nullptr, const LineEnds* ends = nullptr);

// Stores the lines of text (CP1251), cut by CutLines, as lines 1 to n of
// store and returns n. A text cut short ends with one more line, the warning,
// counted in n, and the store keeps none of the text past its last line. Lines above n keep what they held. ends as with CutLines.
// cut_short says that text is itself cut short (its last line read only in
// part): it then ends with the warning too. found, when it holds any entry,
// is the table of text's lines that LineReach noted (NoteLinesIn of
// line_reach.h, entry 0 the empty line, every line a CR ends), which then
// need not be cut again for kFileLines: the store takes it over, and found
// is left empty. first_bytes, when given, holds the first bytes of found's
// lines (NoteLinesIn), and ends up holding the first byte of each line stored
// (the CR of an empty one) from line 1 on, as many as are known, for
// FindChapters of chapter_finder.h.
int32_t StoreLines(std::string text, LineStore& store, const LineRules& rules,
                   const LineEnds* ends = nullptr, bool cut_short = false,
                   std::vector<LineStore::Piece>* found = nullptr,
                   std::string* first_bytes = nullptr);

}  // namespace chtets
