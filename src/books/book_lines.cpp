/*
 * Builds a book's text as CRLF lines, with a list of chapters by line number. Words gather in
 * line_, EndLine moves them into the running text or the notes, and Finish joins the two parts.
 * Until then chapter lines count from 1 in the running text alone; Finish shifts them by whatever
 * it puts in front. Once the running text is full, further text is dropped.
 */
#include "books/book_lines.h"

#include <algorithm>

#include "base/cp1251.h"
#include "core/reader_state.h"

namespace chtets {
namespace {

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v' ||
         c == '\xa0';
}

void AppendSentence(std::string& line, std::string_view text) {
  if (text.empty()) return;
  if (!line.empty()) line += ' ';
  line += text;
  const char last = text.back();
  if (last != '.' && last != '!' && last != '?' && last != '\x85') line += '.';
}

}  // namespace

void BookLines::Add(std::string_view text) {
  if (Full()) return;
  // A word at a time: the run up to the next white space goes in whole.
  size_t i = 0;
  while (i < text.size()) {
    if (IsSpace(text[i])) {
      // Only noted, and written before the next word, so no line begins or ends with a space. It
      // holds across calls too: "a " and then "b" give "a b".
      space_ = !line_.empty();
      ++i;
      continue;
    }
    size_t end = i + 1;
    while (end < text.size() && !IsSpace(text[end])) ++end;
    if (space_) line_ += ' ';
    space_ = false;
    line_.append(text.data() + i, end - i);
    i = end;
  }
}

// One flag per line keeps empty.size() equal to the part's line count, which the chapter numbers
// rest on.
void BookLines::PutLine(Part& part, std::string_view line) {
  part.text += line;
  part.text += "\r\n";
  part.empty.push_back(line.empty());
}

void BookLines::EndLine() {
  space_ = false;
  if (line_.empty()) return;
  if (!Full()) PutLine(Current(), line_);
  line_.clear();
}

void BookLines::EmptyLine() {
  EndLine();
  Part& part = Current();
  // No empty line at the start of a part, nor two in a row.
  if (part.empty.empty() || part.empty.back() || Full()) return;
  PutLine(part, "");
}

void BookLines::Heading(std::string_view title, int level, bool as_chapter) {
  EmptyLine();
  Line(title);
  if (as_chapter && !notes_ && !title.empty() && !Full()) {
    chapters_.push_back({std::string(title), level, static_cast<int32_t>(main_.empty.size())});
  }
}

void BookLines::Line(std::string_view text) {
  EndLine();
  Add(text);
  EndLine();
}

void BookLines::SetNotes(bool notes) {
  EndLine();
  notes_ = notes;
}

int32_t BookLines::NextLine() const {
  return static_cast<int32_t>(main_.empty.size()) + (notes_ || line_.empty() ? 1 : 0);
}

int32_t BookLines::FirstFilled(int32_t line) const {
  for (auto k = static_cast<size_t>(line); k >= 1 && k <= main_.empty.size(); ++k) {
    if (!main_.empty[k - 1]) return static_cast<int32_t>(k);
  }
  return line;
}

void BookLines::AddChapter(std::string title, int level, int32_t line) {
  chapters_.push_back({std::move(title), level, line});
}

bool BookLines::Full() const { return main_.empty.size() >= static_cast<size_t>(kMaxFileLines); }

void BookLines::Reserve(size_t bytes) { main_.text.reserve(bytes); }

std::string BookLines::Finish(std::string_view first_line, ChapterList& chapters) {
  EndLine();
  // The running text becomes the book's text where it lies: the first line
  // goes in front, the notes behind.
  std::string text = std::move(main_.text);
  // The first line stands apart from what follows, as a heading does.
  const bool apart = !main_.empty.empty() && !main_.empty.front();
  const int32_t shift = first_line.empty() ? 0 : apart ? 2 : 1;
  if (!first_line.empty()) {
    text.insert(0, std::string(first_line) + (apart ? "\r\n\r\n" : "\r\n"));
  }
  int32_t lines = shift + static_cast<int32_t>(main_.empty.size());
  // A place past the running text (an empty document at its end) is no
  // chapter.
  std::erase_if(chapters_, [this](const Chapter& c) {
    return c.line < 1 || static_cast<size_t>(c.line) > main_.empty.size();
  });
  if (!notes_part_.empty.empty()) {
    static const std::string kNotes = Utf8ToCp1251("Примечания");
    if (!main_.empty.empty() && !main_.empty.back()) {
      text += "\r\n";
      ++lines;
    }
    text += kNotes;
    text += "\r\n";
    // shift comes off because the loop below adds it: with a first line, an empty one and 10 lines
    // ending in a filled one, lines is 13, the heading stands on 14 and 12 is stored.
    chapters_.push_back({kNotes, 1, lines + 1 - shift});
    text += notes_part_.text;
  }
  main_ = {};
  notes_part_ = {};
  // AddChapter may give lines out of order; chapters of one line keep the order they were added
  // in.
  std::stable_sort(chapters_.begin(), chapters_.end(),
                   [](const Chapter& a, const Chapter& b) { return a.line < b.line; });
  chapters.clear();
  for (Chapter& c : chapters_) {
    c.line += shift;
    if (c.line >= 1 && c.line <= kMaxFileLines) chapters.push_back(std::move(c));
  }
  chapters_.clear();
  return text;
}

std::string Squeezed(std::string_view text) {
  std::string out;
  bool space = false;
  for (char c : text) {
    if (IsSpace(c)) {
      space = !out.empty();
      continue;
    }
    if (space) out += ' ';
    space = false;
    out += c;
  }
  return out;
}

// Author "Anon" and title "Why?" give "Anon. Why?": a full stop is added only where no end mark
// stands, and an empty part leaves no trace.
std::string TitleLine(std::string_view author, std::string_view title) {
  std::string line;
  AppendSentence(line, author);
  AppendSentence(line, title);
  return line;
}

}  // namespace chtets
