#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/line_store.h"
#include "core/noted_lines.h"

namespace chtets {

// The longest line read from a file, in the file's bytes: from a CR to the
// next, or in the first line, which may be cut at its LFs, from an LF to the
// next. A line that runs on past it (a file of one endless line, a sparse
// file of zero bytes) is cut there and the text ends with the warning line: a page of one line that long
// takes too long to lay out and speak to be of use, and reading on would only
// cost the listener time and memory (Text1 lays out a megabyte of prose in
// about a second). A line of a megabyte is still taken whole.
inline constexpr size_t kLongestFileLine = size_t{1} << 20;

// Follows a text file's bytes as they are read, and tells when the bytes read
// so far hold every line a text file can have (kFileLines of line_splitter.h):
// 99998 lines and what tells whether the text goes on, or the first line's
// 100000 LFs when it is cut at its LFs; or when a line has run past
// kLongestFileLine. CR and LF are looked for as the encoding writes them: in
// bytes (the single-byte pages and UTF-8, where they never stand inside a
// character), or in UTF-16 units of the given byte order.
class LineReach {
 public:
  LineReach(bool utf16, bool big_endian);

  // Looks on at the bytes read so far: bytes holds the file's bytes from
  // base up to the last one read, base at most where the last call's bytes
  // ended, or where the last unit it could not finish began. True once
  // enough is read; the bytes past reached() are then not needed.
  bool Scan(std::string_view bytes, size_t base = 0);
  // How many of the file's bytes the text needs, once Scan said so.
  size_t reached() const { return reached_; }
  // Whether the text was cut inside a line longer than kLongestFileLine.
  bool line_too_long() const { return too_long_; }

  // From now on, when CR and LF are looked for in bytes, each line that a
  // CR found ends is put in table after the entries it holds, as CutLines
  // of line_splitter.h cuts it (from the end of the line before, and an LF
  // right after that, to the CR), in the file's positions, up to
  // kFileLines.max_lines lines; the first byte of each (the CR of an empty
  // one) goes to first_bytes when it is given. Scan must then be given the
  // bytes from the file's first one on (base 0); the lines are no longer
  // noted otherwise.
  void NoteLinesIn(std::vector<LineStore::Piece>* table, std::string* first_bytes = nullptr) {
    if (unit_ != 1) return;
    table_ = table;
    first_bytes_ = first_bytes;
  }
  // Whether the lines noted are every line that a CR ends in the file's
  // first end bytes: Scan has looked at them all, or said that no more are
  // needed.
  bool Noted(size_t end) const { return table_ != nullptr && (done_ || scanned_ >= end); }

 private:
  bool Found(size_t end, bool too_long);
  // Once the last line's CR is found: done when whole bytes hold the units
  // that must follow it.
  bool AllLinesEnded(size_t whole);
  template <size_t kUnit>
  bool ScanUnits(std::string_view bytes, size_t base);

  size_t unit_;
  size_t cr_at_;  // where a CR unit's non-zero byte stands in the unit
  size_t scanned_ = 0;
  size_t line_start_ = 0;  // after the last CR, or the first line's last LF
  size_t crs_ = 0;
  size_t first_line_lfs_ = 0;
  bool first_line_ = true;
  size_t last_cr_ = 0;  // of the last line taken
  size_t reached_ = 0;
  bool too_long_ = false;
  bool done_ = false;
  std::vector<LineStore::Piece>* table_ = nullptr;
  std::string* first_bytes_ = nullptr;
  // Where the line after the last one noted begins.
  NextLine next_line_;
};

}  // namespace chtets
