#pragma once

#include <cstdint>
#include <string_view>

#include "core/chapters.h"
#include "core/line_store.h"

namespace chtets {

// The chapters of a plain text: lines 1 to line_count of lines that look
// like headings, once trimmed of spaces and no longer than 80 characters:
//   - "Том", "Книга", "Часть" or "Глава" (in any case: "ГЛАВА") as the first
//     word, followed by a number in digits or Roman numerals, or by an
//     ordinal word ("Глава первая", "Часть вторая", "Книга последняя"),
//     or alone on the line;
//   - a Roman numeral alone on a line ("IV", "XII."), Latin letters or the
//     Cyrillic "Х";
//   - a line of stars ("***", "* * *").
// The title is the trimmed line. Levels follow the kinds found, outermost
// first: "Том" and "Книга", then "Часть", then "Глава" and Roman numerals,
// then stars; the outermost kind the book has is level 1, each kind it has
// below that one level more.
// first_bytes, when given, holds the first byte of lines 1 to its size (the
// CR of an empty one: DecodedText of code_page.h), which then tells most of
// those lines without a look at the line itself.
ChapterList FindChapters(const LineStore& lines, int32_t line_count,
                         std::string_view first_bytes = {});

}  // namespace chtets
