#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/line_store.h"

namespace chtets {

// A place in the line store: a line (1 to LineCount) and a character in it.
struct TextPlace {
  int32_t line = 0;
  int32_t character = 0;
};

// What a search found.
struct SearchHit {
  bool found = false;
  bool wrapped = false;  // found only by going on from the book's start
  TextPlace place;
};

// needle (CP1251) folded for searching: lower case, "ё" as "е", every run of
// spaces, tabs and line ends as one space, spaces at either end dropped.
// Empty when it holds nothing else.
std::string FoldedNeedle(std::string_view needle);

// The next place after `after` in lines 1 to line_count where folded (from
// FoldedNeedle) occurs, in any letter case, "ё" and "е" alike, a line end
// read as a space; when none follows, the first from the book's start up to
// `after` (wrapped). Not found for an empty folded text.
SearchHit FindNext(const LineStore& lines, int32_t line_count, TextPlace after, std::string_view folded);

}  // namespace chtets
