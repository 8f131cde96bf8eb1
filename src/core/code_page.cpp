#include "core/code_page.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

#include "base/cp1251.h"
#include "core/line_reach.h"
#include "core/line_splitter.h"
#include "core/noted_lines.h"
#include "base/files.h"

namespace chtets {
namespace {

struct Encoding {
  int16_t value;
  const char* name;
  const char* caption;
};

constexpr Encoding kEncodings[] = {
    {kEncodingDos, "dos", "DOS (ASCII)"}, {kEncodingWin, "win", "Win (ANSI)"},
    {kEncodingUtf8, "utf-8", "UTF-8"},    {kEncodingUtf16, "utf-16", "UTF-16"},
    {kEncodingKoi8r, "koi8-r", "KOI8-R"},
};

const Encoding* Find(int16_t value) {
  for (const Encoding& e : kEncodings) {
    if (e.value == value) return &e;
  }
  return nullptr;
}

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";

// The letter "о" in each single-byte code page.
constexpr unsigned char kDosO = 174;
constexpr unsigned char kWinO = 238;
constexpr unsigned char kKoi8rO = 207;
// The lines whose letters decide first.
constexpr LineRules kFirstLines = {100, 100};

struct LetterCounts {
  long long dos = 0;
  long long win = 0;
  long long koi8r = 0;
};

LetterCounts CountLetters(std::string_view bytes, const LineRules& rules) {
  LetterCounts n;
  for (const LineStore::Piece& line : CutLines(bytes, rules)) {
    if (line.length == 0) continue;
    const std::string_view chars = bytes.substr(line.offset, line.length - 1);
    n.dos += std::count(chars.begin(), chars.end(), static_cast<char>(kDosO));
    n.win += std::count(chars.begin(), chars.end(), static_cast<char>(kWinO));
    n.koi8r += std::count(chars.begin(), chars.end(), static_cast<char>(kKoi8rO));
  }
  return n;
}

int16_t SingleBytePage(const LetterCounts& n) {
  if (n.koi8r > n.dos && n.koi8r > n.win) return kEncodingKoi8r;
  return n.dos > n.win ? kEncodingDos : kEncodingWin;
}

int16_t DetectSingleBytePage(std::string_view bytes) {
  LetterCounts n = CountLetters(bytes, kFirstLines);
  if (n.dos == n.win && SingleBytePage(n) != kEncodingKoi8r) n = CountLetters(bytes, kFileLines);
  return SingleBytePage(n);
}

// UTF-16 text (Russian, Latin, punctuation) has most of its characters in a
// few low blocks; bytes of another encoding read in pairs scatter over all.
bool ReadsAsUtf16(std::string_view bytes, bool big_endian) {
  const size_t units = std::min<size_t>(bytes.size() / 2, 4096);
  size_t text = 0;
  for (size_t k = 0; k < units; ++k) {
    const auto high = static_cast<unsigned char>(bytes[2 * k + (big_endian ? 0 : 1)]);
    text += high == 0x00 || high == 0x04 || high == 0x20;
  }
  return 2 * text >= units;
}

// The byte order of UTF-16 without a mark: the zero and Cyrillic high bytes
// stand at the even positions in big-endian text.
bool LooksBigEndian(std::string_view bytes) {
  return ReadsAsUtf16(bytes, true) && !ReadsAsUtf16(bytes, false);
}

std::string_view WithoutMark(std::string_view bytes, std::string_view mark) {
  return bytes.substr(0, mark.size()) == mark ? bytes.substr(mark.size()) : bytes;
}

// Converted in the bytes' own buffer: no second copy of the text. The CRs
// are noted in ends.
std::string FromUtf16(std::string bytes, LineEnds& ends) {
  const std::string_view mark = std::string_view(bytes).substr(0, 2);
  if (mark == kUtf16LeMark) {
    Utf16BytesToCp1251InPlace(bytes, 2, false, &ends);
  } else if (mark == kUtf16BeMark) {
    Utf16BytesToCp1251InPlace(bytes, 2, true, &ends);
  } else {
    Utf16BytesToCp1251InPlace(bytes, 0, LooksBigEndian(bytes), &ends);
  }
  return bytes;
}

// The encoding a byte order mark names, when the text has one that holds;
// kEncodingDetect when it has none.
int16_t MarkedEncoding(std::string_view bytes) {
  if (bytes.substr(0, 3) == kUtf8Mark) return kEncodingUtf8;
  const bool le = bytes.substr(0, 2) == kUtf16LeMark;
  if ((le || bytes.substr(0, 2) == kUtf16BeMark) && ReadsAsUtf16(bytes.substr(2), !le)) {
    return kEncodingUtf16;
  }
  return kEncodingDetect;
}

}  // namespace

int16_t DetectEncoding(std::string_view bytes) {
  return DecodeText(std::string(bytes), kEncodingDetect).encoding;
}

namespace {

// The lines of a text that were found while it was read, and their first
// bytes.
struct FoundLines {
  std::vector<LineStore::Piece> table;
  std::string first_bytes;
};

// DecodeText; lines, when given, are the lines of bytes that their CRs end
// (up to kFileLines), which a single-byte page keeps where they are, and
// their first bytes, converted as the text is.
DecodedText Decode(std::string bytes, int16_t encoding, FoundLines* lines) {
  if (encoding == kEncodingDetect) encoding = MarkedEncoding(bytes);
  if (encoding == kEncodingDetect) {
    encoding = LooksLikeUtf8(bytes) ? kEncodingUtf8 : DetectSingleBytePage(bytes);
  }
  LineEnds ends;
  ends.limit = static_cast<size_t>(kFileLines.max_lines);
  switch (encoding) {
    case kEncodingUtf8:
      ends.crs.reserve(std::min(ends.limit, bytes.size() / 32 + 1));
      Utf8ToCp1251InPlace(bytes, bytes.size() - WithoutMark(bytes, kUtf8Mark).size(), &ends);
      return {.text = std::move(bytes), .encoding = encoding, .ends = std::move(ends)};
    case kEncodingUtf16:
      ends.crs.reserve(std::min(ends.limit, bytes.size() / 64 + 1));
      bytes = FromUtf16(std::move(bytes), ends);
      return {.text = std::move(bytes), .encoding = encoding, .ends = std::move(ends)};
    case kEncodingDos:
      OemToAnsiInPlace(bytes);
      if (lines != nullptr) OemToAnsiInPlace(lines->first_bytes);
      break;
    case kEncodingKoi8r:
      Koi8rToAnsiInPlace(bytes);
      if (lines != nullptr) Koi8rToAnsiInPlace(lines->first_bytes);
      break;
    default:
      break;
  }
  DecodedText decoded = {.text = std::move(bytes), .encoding = encoding};
  if (lines != nullptr) {
    decoded.lines = std::move(lines->table);
    decoded.first_bytes = std::move(lines->first_bytes);
  }
  return decoded;
}

}  // namespace

DecodedText DecodeText(std::string bytes, int16_t encoding) {
  return Decode(std::move(bytes), encoding, nullptr);
}

namespace {

// Files larger than this (no book is; a sparse or endless file may be) are
// not made room for whole before they are read: only what their lines need
// is read, and the string grows if that is more.
constexpr size_t kLargestRoomMade = size_t{512} << 20;

// How the line ends of the file whose first bytes are head are to be found
// while it is read in encoding.
LineReach ReachOf(std::string_view head, int16_t encoding) {
  if (encoding == kEncodingDetect && MarkedEncoding(head) == kEncodingUtf16) {
    encoding = kEncodingUtf16;
  }
  if (encoding != kEncodingUtf16) return LineReach(false, false);
  const std::string_view mark = head.substr(0, 2);
  const bool big_endian =
      mark == kUtf16BeMark || (mark != kUtf16LeMark && LooksBigEndian(head));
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

// Reads on into bytes, a piece at a time, until reach has what the lines
// need (bytes then end there) or the file ends; false on a read error.
bool ReadReachable(FileReader& file, std::string& bytes, LineReach& reach) {
  while (true) {
    const size_t done = bytes.size();
    const size_t piece = NextPiece(bytes);
    bytes.resize(done + piece);
    const ptrdiff_t n = file.Read(bytes.data() + done, piece);
    if (n < 0) return false;
    bytes.resize(done + static_cast<size_t>(n));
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
    AddNotedLines(crs.data(), crs.size(), text.data(), next_, lines_.table, &lines_.first_bytes);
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
  // Room past the file's bytes for the conversion's needs and for the
  // warning line of a text cut short, so that neither copies the text.
  constexpr size_t kRoomPastText = 64;
  static_assert(kRoomPastText >= Utf8PieceConverter::kRoom);
  bytes.reserve(std::min(file.size(), kLargestRoomMade) + kRoomPastText);
  const size_t first = std::min(kPiece, bytes.capacity());
  bytes.resize(first);
  const ptrdiff_t n = file.Read(bytes.data(), first);
  if (n < 0) return false;
  bytes.resize(static_cast<size_t>(n));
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
    decoded = Decode(std::move(bytes), encoding, noted ? &lines : nullptr);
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
  DecodedText decoded = Decode(std::move(bytes), encoding, noted ? &lines : nullptr);
  decoded.line_cut = reach.line_too_long();
  return decoded;
}

bool ReadTextFileBytes(const std::string& path, std::string& bytes) {
  FileReader file(path);
  if (!file.is_open()) return false;
  // Bytes, and UTF-16 in either byte order: read until each has its lines.
  LineReach reaches[] = {LineReach(false, false), LineReach(true, false), LineReach(true, true)};
  bytes.clear();
  bytes.reserve(std::min(file.size(), kLargestRoomMade) + 64);
  while (true) {
    const size_t done = bytes.size();
    const size_t piece = NextPiece(bytes);
    bytes.resize(done + piece);
    const ptrdiff_t n = file.Read(bytes.data() + done, piece);
    if (n < 0) return false;
    bytes.resize(done + static_cast<size_t>(n));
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
  FitRoom(bytes, 64);
  return true;
}

const char* EncodingCaption(int16_t encoding) {
  const Encoding* e = Find(encoding);
  return e != nullptr ? e->caption : Find(kEncodingWin)->caption;
}

int16_t NextEncoding(int16_t current, std::string_view bytes) {
  std::array<int16_t, std::size(kEncodings)> ring{};
  size_t n = 0;
  const int16_t marked = MarkedEncoding(bytes);
  if (marked != kEncodingDetect) {
    ring[n++] = marked;
  } else if (LooksLikeUtf8(bytes)) {
    ring[n++] = kEncodingUtf8;
  }
  // The single-byte pages: DOS and Windows side by side, the one with more
  // letters first; KOI8-R before them only where it decides.
  const LetterCounts counts = CountLetters(bytes, kFirstLines);
  const bool koi8r_first = SingleBytePage(counts) == kEncodingKoi8r;
  const bool dos_first = counts.dos > counts.win;
  if (koi8r_first) ring[n++] = kEncodingKoi8r;
  ring[n++] = dos_first ? kEncodingDos : kEncodingWin;
  ring[n++] = dos_first ? kEncodingWin : kEncodingDos;
  if (!koi8r_first) ring[n++] = kEncodingKoi8r;
  for (int16_t e : {kEncodingUtf8, kEncodingUtf16}) {
    if (std::find(ring.begin(), ring.begin() + n, e) == ring.begin() + n) ring[n++] = e;
  }
  const auto at = std::find(ring.begin(), ring.end(), current);
  return at == ring.end() ? ring[0] : ring[(static_cast<size_t>(at - ring.begin()) + 1) % n];
}

int16_t StoredEncoding(int16_t encoding) { return static_cast<int16_t>(encoding - 1); }

int16_t EncodingFromStored(int16_t stored) {
  const int value = stored + 1;
  return value == kEncodingDetect || Find(static_cast<int16_t>(value)) != nullptr
             ? static_cast<int16_t>(value)
             : kEncodingDetect;
}

const char* EncodingName(int16_t encoding) {
  const Encoding* e = Find(encoding);
  return e != nullptr ? e->name : "detect";
}

bool EncodingFromName(std::string_view name, int16_t& encoding) {
  std::string lower(name);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower == "detect") {
    encoding = kEncodingDetect;
    return true;
  }
  for (const Encoding& e : kEncodings) {
    if (lower == e.name) {
      encoding = e.value;
      return true;
    }
  }
  return false;
}

}  // namespace chtets
