#include "core/text_search.h"

#include <algorithm>
#include <array>
#include <functional>
#include <vector>

#include "core/cp1251_letters.h"

namespace chtets {
namespace {

// Each CP1251 code as the search compares it: letters in lower case, "ё"
// as "е", tab, CR and LF as a space.
constexpr std::array<char, 256> MakeFold() {
  std::array<char, 256> fold{};
  for (int c = 0; c < 256; ++c) {
    int f = c;
    if ((c >= 'A' && c <= 'Z') || IsCapitalCyrillic(c)) f = c + 0x20;
    if (c == kCapitalYo || c == kSmallYo) f = 0xE5;  // "е"
    if (c == '\t' || c == '\r' || c == '\n') f = ' ';
    fold[static_cast<size_t>(c)] = static_cast<char>(f);
  }
  return fold;
}
constexpr std::array<char, 256> kFold = MakeFold();

char Fold(char c) { return kFold[static_cast<unsigned char>(c)]; }

}  // namespace

std::string FoldedNeedle(std::string_view needle) {
  std::string folded;
  for (char c : needle) {
    const char f = Fold(c);
    if (f == ' ' && (folded.empty() || folded.back() == ' ')) continue;
    folded += f;
  }
  while (!folded.empty() && folded.back() == ' ') folded.pop_back();
  return folded;
}

SearchHit FindNext(const LineStore& lines, int32_t line_count, TextPlace after, std::string_view folded) {
  SearchHit hit;
  const int32_t last = std::min(line_count, kMaxLineIndex);
  if (folded.empty() || last < 1) return hit;
  // The whole book folded, each line trimmed of spaces at either end and
  // followed by one space (blank lines leave nothing), so that words on two
  // lines meet across one space; for each line, where its kept characters
  // begin in the text and how many spaces were cut before them.
  size_t size = 0;
  for (int32_t i = 1; i <= last; ++i) size += lines[i].size() + 1;
  std::string text;
  text.resize(size);
  std::vector<size_t> starts(static_cast<size_t>(last) + 1);
  std::vector<int32_t> cut(static_cast<size_t>(last) + 1);
  size_t k = 0;
  for (int32_t i = 1; i <= last; ++i) {
    const std::string_view line = lines[i];
    size_t first = 0;
    size_t end = line.size();
    while (first < end && Fold(line[first]) == ' ') ++first;
    while (end > first && Fold(line[end - 1]) == ' ') --end;
    starts[static_cast<size_t>(i)] = k;
    cut[static_cast<size_t>(i)] = static_cast<int32_t>(first);
    if (first == end) continue;
    for (size_t c = first; c < end; ++c) text[k++] = Fold(line[c]);
    text[k++] = ' ';
  }
  text.resize(k);
  const std::boyer_moore_horspool_searcher searcher(folded.begin(), folded.end());
  const int32_t from_line = std::clamp(after.line, 0, last);
  size_t from = 0;
  if (from_line >= 1) {
    const int32_t in_line = std::max(after.character - cut[static_cast<size_t>(from_line)], 0);
    from = starts[static_cast<size_t>(from_line)] + static_cast<size_t>(in_line) + 1;
  }
  from = std::min(from, text.size());
  auto found = std::search(text.begin() + static_cast<long>(from), text.end(), searcher);
  if (found == text.end()) {
    hit.wrapped = true;
    const size_t end = std::min(text.size(), from + folded.size());
    found = std::search(text.begin(), text.begin() + static_cast<long>(end), searcher);
    if (found == text.begin() + static_cast<long>(end)) return hit;
  }
  const auto at = static_cast<size_t>(found - text.begin());
  // The line the match begins in: the last one whose text begins at or
  // before it (blank lines begin where the next one does).
  const auto line = static_cast<size_t>(std::upper_bound(starts.begin() + 1, starts.end(), at) - starts.begin() - 1);
  hit.found = true;
  hit.place = {static_cast<int32_t>(line), static_cast<int32_t>(at - starts[line]) + cut[line]};
  return hit;
}

}  // namespace chtets
