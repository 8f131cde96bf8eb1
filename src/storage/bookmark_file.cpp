/*
 * Keeps a book's bookmarks in a small text file beside its position file. Loading finds the path,
 * reads the bytes and decodes them line by line into a sorted list without duplicates; saving
 * encodes the list and writes the whole file anew. Decoding and encoding touch no files
 * themselves, and must agree on the order of fields and on tab and line end as the only
 * separators.
 */
#include "storage/bookmark_file.h"

#include <algorithm>
#include <charconv>

#include "base/cp1251.h"
#include "core/line_store.h"
#include "base/files.h"
#include "storage/position_file.h"

namespace chtets {
namespace {

constexpr const char* kHeader = "# chtets bookmarks: line, character, share %, first words\n";
// Larger files are read this far only: ten thousand bookmarks of long words.
constexpr size_t kMaxFileBytes = 4 << 20;

// A whole number of digits only, within [low, high].
bool ParseNumber(std::string_view field, int32_t low, int32_t high, int32_t& value) {
  // Nine digits always fit an int32_t. The test for '-' below is needed because from_chars accepts
  // a minus sign, and "-0" would otherwise pass a lower bound of 0.
  if (field.empty() || field.size() > 9) return false;
  const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
  return ec == std::errc() && end == field.data() + field.size() && field[0] != '-' && value >= low &&
         value <= high;
}

// One line of the file as a bookmark; false when it is not one.
bool ParseLine(std::string_view line, Bookmark& mark) {
  std::string_view fields[4];
  for (int f = 0; f < 3; ++f) {
    const size_t tab = line.find('\t');
    if (tab == std::string_view::npos) return false;
    fields[f] = line.substr(0, tab);
    line.remove_prefix(tab + 1);
  }
  // All that follows the third tab is the words, further tabs included.
  fields[3] = line;
  int32_t share = 0;
  if (!ParseNumber(fields[0], 1, kMaxLineIndex, mark.line) ||
      !ParseNumber(fields[1], 0, INT16_MAX, mark.character) || !ParseNumber(fields[2], 0, 100, share)) {
    return false;
  }
  mark.share = share;
  mark.words = Utf8ToCp1251(fields[3]);
  return true;
}

bool Before(const Bookmark& a, const Bookmark& b) {
  return a.line != b.line ? a.line < b.line : a.character < b.character;
}

bool SamePlace(const Bookmark& a, const Bookmark& b) {
  return a.line == b.line && a.character == b.character;
}

}  // namespace

std::string BookmarkPathOf(const std::string& text_path) {
  const std::string position = PositionPathOf(text_path);
  // A structured book keeps its whole name here: "/books/war.fb2" gives
  // "/books/war.fb2.spx.marks".
  return position.empty() ? position : position + ".marks";
}

Bookmarks DecodeBookmarks(std::string_view bytes) {
  bytes = bytes.substr(0, std::min(bytes.size(), kMaxFileBytes));
  Bookmarks marks;
  while (!bytes.empty() && marks.size() < kMaxBookmarks) {
    const size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    // The last line may lack its line end; then everything left is consumed and the loop stops.
    bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line[0] == '#') continue;
    Bookmark mark;
    if (!ParseLine(line, mark)) break;
    marks.push_back(std::move(mark));
  }
  // Sorting brings equal places together, as std::unique needs, and being stable it keeps their
  // order in the file, so the first one written survives with its share and words.
  std::stable_sort(marks.begin(), marks.end(), Before);
  marks.erase(std::unique(marks.begin(), marks.end(), SamePlace), marks.end());
  return marks;
}

std::string EncodeBookmarks(const Bookmarks& bookmarks) {
  std::string bytes = kHeader;
  for (const Bookmark& m : bookmarks) {
    std::string words = Cp1251ToUtf8(m.words);
    // A line end left in the words would split the bookmark in two, and DecodeBookmarks would stop
    // at the second half. Replacing single bytes is sound in UTF-8, where the bytes of longer
    // characters are all 0x80 or above.
    std::replace_if(words.begin(), words.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
    bytes += std::to_string(m.line) + '\t' + std::to_string(m.character) + '\t' +
             std::to_string(m.share) + '\t' + words + '\n';
  }
  return bytes;
}

Bookmarks LoadBookmarks(const std::string& text_path) {
  const std::string path = BookmarkPathOf(text_path);
  std::string bytes;
  if (path.empty() || !ReadWholeFile(path, bytes)) return {};
  return DecodeBookmarks(bytes);
}

bool SaveBookmarks(const std::string& text_path, const Bookmarks& bookmarks) {
  const std::string path = BookmarkPathOf(text_path);
  // An empty list still writes a file, holding the header alone, which decodes to no bookmarks.
  return !path.empty() && WriteWholeFile(path, EncodeBookmarks(bookmarks));
}

}  // namespace chtets
