#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/chapters.h"

namespace chtets {

// The lines of a structured book as its reader finds them, CP1251: running
// text in lines 1, 2, ..., the notes kept apart until Finish puts them at the
// end under "Примечания". Runs of white space become one space; a line has
// none at its ends, and no two empty lines follow each other.
class BookLines {
 public:
  // Adds text to the line being made.
  void Add(std::string_view cp1251);
  // Ends the line being made, if it holds anything.
  void EndLine();
  // Ends the line being made and then leaves one empty line, unless the last
  // line is empty already or there is no line yet.
  void EmptyLine();
  // A heading: an empty line, then title as a line of its own; in the
  // running text it is a chapter of that level as well, unless as_chapter
  // is false.
  void Heading(std::string_view title, int level, bool as_chapter = true);
  // A line of its own (a subtitle, an author of an epigraph).
  void Line(std::string_view text);

  // From now on lines go to the notes (true) or the running text (false).
  void SetNotes(bool notes);
  bool InNotes() const { return notes_; }

  // The line the next text of the running text goes into, 1 and up.
  int32_t NextLine() const;
  // The first line from line on that is not empty (the heading after the
  // empty line before it); line itself when none is.
  int32_t FirstFilled(int32_t line) const;
  // Adds a chapter found elsewhere (a table of contents).
  void AddChapter(std::string title, int level, int32_t line);

  // True once the running text holds as many lines as a book may have: what
  // comes after is not kept.
  bool Full() const;

  // Room for the running text to grow to bytes without being moved.
  void Reserve(size_t bytes);

  // The text, its lines ended by CR LF, the notes at the end under
  // "Примечания", and the chapters; the lines start with first_line.
  std::string Finish(std::string_view first_line, ChapterList& chapters);

 private:
  struct Part {
    std::string text;
    std::vector<bool> empty;  // one per line
  };
  Part& Current() { return notes_ ? notes_part_ : main_; }
  static void PutLine(Part& part, std::string_view line);

  Part main_;
  Part notes_part_;
  std::string line_;
  bool space_ = false;  // white space waits before the next character
  bool notes_ = false;
  ChapterList chapters_;
};

// text with its runs of white space as one space, none at its ends.
std::string Squeezed(std::string_view text);

// A title and its author as the first line says them: "Автор. Название.";
// "Название." with no author, "Автор." with no title, empty with neither.
std::string TitleLine(std::string_view author, std::string_view title);

}  // namespace chtets
