/*
 * Places, visits, removes and describes the bookmarks of the shown book. Each command gets the
 * list from BookBookmarks, which keeps it in the Reader and loads it again when the text path
 * changes. The list stays sorted by line and then character, so a bookmark's spoken number is its
 * index plus one and shifts when an earlier one is added or removed. Changes are made in memory
 * first and then saved; a failed save is added to what is said.
 */
#include "reading/bookmark_commands.h"

#include <algorithm>
#include <cmath>

#include "core/text_search.h"
#include "reading/captions.h"
#include "reading/chapter_moves.h"
#include "reading/feedback.h"
#include "reading/place_move.h"

namespace chtets {
namespace {

// Whichever limit is met first ends the words; the length, in bytes with spaces counted, can cut a
// word short.
constexpr int kWordsKept = 6;
constexpr size_t kWordsLength = 60;

// The first words of the shown page from offset at: line ends as spaces,
// speech commands in braces left out.
std::string WordsFrom(const ReaderState& st, size_t at) {
  const std::string_view page = std::string_view(st.PageText).substr(0, static_cast<size_t>(std::max(st.PageLen, 0)));
  std::string words;
  int count = 0;
  bool in_word = false;
  for (size_t k = at; k < page.size() && words.size() < kWordsLength; ++k) {
    char c = page[k];
    if (c == '{') {
      const size_t close = page.find('}', k);
      // A brace that is never closed ends the words, since what follows cannot be told from a
      // command.
      if (close == std::string_view::npos) break;
      k = close;
      c = ' ';
    }
    if (c == '\r' || c == '\n' || c == '\t') c = ' ';
    if (c == ' ') {
      // A word is counted at the blank after it, so a run of blanks counts once and the sixth word
      // is kept whole unless the length cuts it.
      if (in_word && ++count == kWordsKept) break;
      in_word = false;
      if (!words.empty() && words.back() != ' ') words += ' ';
      continue;
    }
    in_word = true;
    words += c;
  }
  while (!words.empty() && words.back() == ' ') words.pop_back();
  return words;
}

std::string Numbered(size_t index) { return Phrase(Said::kBookmark) + std::to_string(index + 1); }

int ShareOf(const ReaderState& st, int32_t line) {
  if (st.LineCount <= 0) return 0;
  const double share = 100.0 * (line - 1) / st.LineCount;
  return std::clamp(static_cast<int>(std::lround(share)), 0, 100);
}

}  // namespace

Bookmarks& BookBookmarks(Reader& r) {
  // The flag tells a list never read from one read for an empty path.
  if (!r.bookmarks_read || r.bookmarks_of != r.st.TextPath) {
    r.bookmarks = LoadBookmarks(r.st.TextPath);
    r.bookmarks_of = r.st.TextPath;
    r.bookmarks_read = true;
  }
  return r.bookmarks;
}

void PutBookmark(Reader& r) {
  ReaderState& st = r.st;
  if (st.MainForm == nullptr || st.LineCount <= 0 || st.PageText.empty()) return;
  const int16_t at = PlaceInPage(r);
  Bookmark mark;
  const TextPlace here = TextPlaceOf(st, at);
  mark.line = here.line;
  mark.character = here.character;
  if (mark.line < 1) {
    mark.line = 1;
    mark.character = 0;
  }
  mark.line = std::min(mark.line, st.LineCount);
  mark.share = ShareOf(st, mark.line);
  mark.words = WordsFrom(st, static_cast<size_t>(at));
  Bookmarks& marks = BookBookmarks(r);
  const auto place = std::lower_bound(marks.begin(), marks.end(), mark, [](const Bookmark& a, const Bookmark& b) {
    return a.line != b.line ? a.line < b.line : a.character < b.character;
  });
  const auto index = static_cast<size_t>(place - marks.begin());
  std::string said = Numbered(index);
  // Checked before the limit, so a marked place is still announced when the list is full.
  if (place != marks.end() && place->line == mark.line && place->character == mark.character) {
    Say(r, said + ". " + place->words);
    return;
  }
  if (marks.size() >= kMaxBookmarks) return;
  // The words must be taken before mark is moved into the list.
  said += ". " + mark.words;
  marks.insert(place, std::move(mark));
  if (!SaveBookmarks(st.TextPath, marks)) said += ". " + Phrase(Said::kBookmarksNotSaved);
  Say(r, said);
}

void GoToBookmark(Reader& r, size_t index) {
  ReaderState& st = r.st;
  const Bookmarks& marks = BookBookmarks(r);
  if (st.MainForm == nullptr || index >= marks.size()) return;
  const Bookmark& mark = marks[index];
  if (mark.line > st.LineCount) {
    Say(r, Phrase(Said::kBookmarkPastEnd));
    return;
  }
  const bool was_reading = BeginMove(r);
  ShowPageAt(r, mark.line);
  const auto length = static_cast<int32_t>(st.Lines[mark.line].size());
  // The shown page starts at the bookmark's line, so the character serves as the offset in the
  // page. It is held to the line's present length, as the text may have changed since, and to what
  // int16_t can carry.
  const auto at = static_cast<int16_t>(std::clamp(mark.character, 0, std::min(length, int32_t{INT16_MAX})));
  EndMove(r, was_reading, at, WordsFrom(st, static_cast<size_t>(at)), Numbered(index));
}

void RemoveBookmark(Reader& r, size_t index) {
  Bookmarks& marks = BookBookmarks(r);
  if (index >= marks.size()) return;
  marks.erase(marks.begin() + static_cast<long>(index));
  // The number said is the one it had; those after it now count one less.
  std::string said = Numbered(index) + Phrase(Said::kBookmarkRemoved);
  if (!SaveBookmarks(r.st.TextPath, marks)) said += ". " + Phrase(Said::kBookmarksNotSaved);
  Say(r, said);
}

std::string BookmarkRow(Reader& r, size_t index) {
  const Bookmarks& marks = BookBookmarks(r);
  if (index >= marks.size()) return {};
  const Bookmark& mark = marks[index];
  std::string row = std::to_string(index + 1) + ", ";
  // -1, a place before the first chapter or a book without chapters, leaves the chapter out of the
  // row.
  const int chapter = ChapterOfLine(r.st.Book.chapters, mark.line);
  if (chapter >= 0) row += r.st.Book.chapters[static_cast<size_t>(chapter)].title + ", ";
  return row + std::to_string(mark.share) + " %, " + mark.words;
}

}  // namespace chtets
