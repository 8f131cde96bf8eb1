// Reading a text file as far as its lines go, converted on the way where it
// can be: ReadDecodedText, DecodeReachable and ReadTextFileBytes of
// code_page.h.
#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/cp1251.h"
#include "base/files.h"
#include "core/code_page.h"
#include "core/line_reach.h"
#include "core/line_splitter.h"
#include "core/noted_lines.h"
#include "core/text_decoding.h"

namespace chtets {

namespace {

// Files larger than this (no book is; a sparse or endless file may be) are
// not made room for whole before they are read: only what their lines need
// is read, and the string grows if that is more.
constexpr size_t kLargestRoomMade = size_t{512} << 20;

// Room past a file's bytes for the UTF-8 conversion's needs and for the
// warning line of a text cut short, so that neither copies the text.
constexpr size_t kRoomPastText = 64;
static_assert(kRoomPastText >= Utf8PieceConverter::kRoom);

// How the line ends of the file whose first bytes are head are to be found
// while it is read in encoding.
LineReach ReachOf(std::string_view head, int16_t encoding) {
  if (encoding == kEncodingDetect && MarkedEncoding(head) == kEncodingUtf16) {
    encoding = kEncodingUtf16;
  }
  if (encoding != kEncodingUtf16) return LineReach(false, false);
  const std::string_view mark = head.substr(0, 2);
  const bool big_endian =
      mark == kUtf16BeMark || (mark != kUtf16LeMark && Utf16LooksBigEndian(head));
  return LineReach(true, big_endian);
}

// How many bytes to read next into bytes: a piece, or what the room made
// for the file still holds (the read that finds its end fits there too), so
// that the string grows only for a file that grew.
size_t NextPiece(const std::string& bytes) {
  constexpr size_t kPiece = Utf8PieceConverter::kPiece;
  const size_t room = bytes.capacity() - bytes.size();
  return room > 0 ? std::min(room, kPiece) : kPiece;
}

// Reads up to piece bytes of file onto the end of bytes; returns how many
// were read, or -1 on a read error (bytes then as they were). The room is
// zeroed first: without that, a book cut shorter while it was read came
// back now and then (2 loads in 60) with the zeros of the cut and the old
// bytes after them inside one line, a race between the read and the cut in
// the file system that the zeroing's pace keeps out of reach (0 in 80).
ptrdiff_t ReadOnto(FileReader& file, std::string& bytes, size_t piece) {
  const size_t done = bytes.size();
  bytes.resize(done + piece);
  const ptrdiff_t n = file.Read(bytes.data() + done, piece);
  bytes.resize(done + (n < 0 ? 0 : static_cast<size_t>(n)));
  return n;
}

// Reads on into bytes, a piece at a time, until reach has what the lines
// need (bytes then end there) or the file ends; false on a read error.
bool ReadReachable(FileReader& file, std::string& bytes, LineReach& reach) {
  while (true) {
    const size_t piece = NextPiece(bytes);
    const ptrdiff_t n = ReadOnto(file, bytes, piece);
    if (n < 0) return false;
    if (reach.Scan(bytes)) {
      bytes.resize(reach.reached());
      return true;
    }
    if (static_cast<size_t>(n) < piece) return true;
  }
}

// Makes lines ready for the lines of a file of size bytes, laid out as the
// line store keeps them, with room for as many as such a file has.
void NoteLines(FoundLines& lines, size_t size) {
  const size_t expected = std::min(static_cast<size_t>(kFileLines.max_lines), size / 32);
  // The last line and the warning line come after those a CR ends.
  lines.table.reserve(expected + 3);
  lines.table.push_back({0, 0});
  lines.first_bytes.reserve(expected);
}

// The lines that reach finds in a file of size bytes go to lines.
void NoteLines(LineReach& reach, size_t size, FoundLines& lines) {
  NoteLines(lines, size);
  reach.NoteLinesIn(&lines.table, &lines.first_bytes);
}

// Notes the lines of a text converted a piece at a time as each piece is
// converted, while its CP1251 form is still in the cache: the lines that end
// at the CRs the conversion noted in ends, as NoteLinesIn of line_reach.h
// notes those of a single-byte text. The CRs are taken out of ends once
// their lines are noted (so that ends stays small, in the cache too); ends
// then keeps as many fewer as it lost.
class ConvertedLines {
 public:
  ConvertedLines(LineEnds& ends, FoundLines& lines) : ends_(ends), lines_(lines) {}

  // Notes the lines of the CRs noted since the last call; text is the text
  // converted so far.
  void Note(std::string_view text) {
    std::vector<size_t>& crs = ends_.crs;
    AddNotedFileLines(crs.data(), crs.size(), text.data(), next_, lines_.table,
                      &lines_.first_bytes);
    ends_.limit -= crs.size();
    crs.clear();
  }

 private:
  LineEnds& ends_;
  FoundLines& lines_;
  NextLine next_;
};

// A text much smaller than the room made for it gets a string of its own
// size, so that the room is let go.
void FitRoom(std::string& text, size_t room) {
  if (text.capacity() / 2 > text.size() + room) {
    std::string fitted;
    fitted.reserve(text.size() + room);
    fitted.append(text);
    text = std::move(fitted);
  }
}

}  // namespace

bool ReadDecodedText(const std::string& path, int16_t encoding, DecodedText& decoded) {
  FileReader file(path);
  if (!file.is_open()) return false;
  // The first piece, read where the whole file goes, tells a UTF-8 text (a
  // mark, and a UTF-16 one, come first; its first 64 KB tell the rest). Any
  // other text, and a shorter file, are read on as far as their lines go and
  // decoded then; a UTF-8 one is converted over its first piece, and on as
  // it is read, as far as its lines go.
  constexpr size_t kPiece = Utf8PieceConverter::kPiece;
  std::string bytes;
  bytes.reserve(std::min(file.size(), kLargestRoomMade) + kRoomPastText);
  const size_t first = std::min(kPiece, bytes.capacity());
  if (ReadOnto(file, bytes, first) < 0) return false;
  const bool whole = bytes.size() < first;
  const bool piece = bytes.size() == kPiece;
  if (encoding == kEncodingDetect && piece) {
    encoding = MarkedEncoding(bytes);
    if (encoding == kEncodingDetect && HeadLooksLikeUtf8(bytes)) encoding = kEncodingUtf8;
  }
  LineReach reach = ReachOf(bytes, encoding);
  // The lines the reach finds on its way are those of a single-byte text.
  FoundLines lines;
  if (encoding != kEncodingUtf8) NoteLines(reach, file.size(), lines);
  const bool reached = !whole && reach.Scan(bytes);
  if (reached) bytes.resize(reach.reached());
  if (encoding != kEncodingUtf8 || !piece || reached) {
    if (!whole && !reached && !ReadReachable(file, bytes, reach)) return false;
    FitRoom(bytes, kRoomPastText);
    const bool noted = reach.Noted(bytes.size());
    decoded = DecodeFound(std::move(bytes), encoding, noted ? &lines : nullptr);
    decoded.line_cut = reach.line_too_long();
    return true;
  }
  LineEnds ends;
  ends.limit = static_cast<size_t>(kFileLines.max_lines);
  ends.crs.reserve(std::min(ends.limit, kPiece / 32));
  const size_t mark = bytes.substr(0, kUtf8Mark.size()) == kUtf8Mark ? kUtf8Mark.size() : 0;
  Utf8PieceConverter utf8(std::move(bytes), &ends, mark);
  NoteLines(lines, file.size());
  ConvertedLines converted(ends, lines);
  converted.Note(utf8.Written());
  size_t offset = kPiece;
  while (true) {
    const ptrdiff_t k = file.Read(utf8.Room(), kPiece);
    if (k < 0) return false;
    size_t got = static_cast<size_t>(k);
    bool last = got < kPiece;
    if (reach.Scan(std::string_view(utf8.Room(), got), offset)) {
      got = reach.reached() - offset;
      last = true;
    }
    utf8.Convert(got, last);
    converted.Note(utf8.Written());
    if (last) break;
    offset += got;
  }
  // The CRs are all in the lines now; where those must be cut again, the
  // text is searched.
  decoded = {.text = utf8.Take(),
             .encoding = encoding,
             .lines = std::move(lines.table),
             .first_bytes = std::move(lines.first_bytes)};
  FitRoom(decoded.text, kRoomPastText);
  decoded.line_cut = reach.line_too_long();
  return true;
}

DecodedText DecodeReachable(std::string bytes, int16_t encoding) {
  LineReach reach = ReachOf(bytes, encoding);
  FoundLines lines;
  NoteLines(reach, bytes.size(), lines);
  if (reach.Scan(bytes)) bytes.resize(reach.reached());
  const bool noted = reach.Noted(bytes.size());
  DecodedText decoded = DecodeFound(std::move(bytes), encoding, noted ? &lines : nullptr);
  decoded.line_cut = reach.line_too_long();
  return decoded;
}

bool ReadTextFileBytes(const std::string& path, std::string& bytes) {
  FileReader file(path);
  if (!file.is_open()) return false;
  // Bytes, and UTF-16 in either byte order: read until each has its lines.
  LineReach reaches[] = {LineReach(false, false), LineReach(true, false), LineReach(true, true)};
  bytes.clear();
  bytes.reserve(std::min(file.size(), kLargestRoomMade) + kRoomPastText);
  while (true) {
    const size_t piece = NextPiece(bytes);
    const ptrdiff_t n = ReadOnto(file, bytes, piece);
    if (n < 0) return false;
    size_t needed = 0;
    bool all = true;
    for (LineReach& reach : reaches) {
      all = reach.Scan(bytes) && all;
      needed = std::max(needed, reach.reached());
    }
    if (all) {
      bytes.resize(needed);
      break;
    }
    if (static_cast<size_t>(n) < piece) break;
  }
  FitRoom(bytes, kRoomPastText);
  return true;
}

}  // namespace chtets
