/*
 * Finds which encoding a text's bytes are in and turns them into CP1251. A byte order mark decides
 * first, then whether the bytes look like UTF-8, then counts of one common letter in each
 * single-byte page. DecodeFound does this work and DecodeText and DetectEncoding go through it, so
 * detection and decoding agree. The rest serves the encoding's caption, its name, its stored
 * number and the step to the next one, all resting on the table kEncodings.
 */
#include "core/code_page.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

#include "base/cp1251.h"
#include "core/line_splitter.h"
#include "core/text_decoding.h"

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

// Gives nullptr for kEncodingDetect too, as the table has no row for it; callers treat that case
// themselves.
const Encoding* Find(int16_t value) {
  for (const Encoding& e : kEncodings) {
    if (e.value == value) return &e;
  }
  return nullptr;
}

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
    // An empty piece must be skipped: length - 1 below would wrap round to a huge count.
    if (line.length == 0) continue;
    const std::string_view chars = bytes.substr(line.offset, line.length - 1);
    n.dos += std::count(chars.begin(), chars.end(), static_cast<char>(kDosO));
    n.win += std::count(chars.begin(), chars.end(), static_cast<char>(kWinO));
    n.koi8r += std::count(chars.begin(), chars.end(), static_cast<char>(kKoi8rO));
  }
  return n;
}

// KOI8-R must beat both others outright, and DOS must beat Windows. Any tie therefore falls to
// Windows or DOS, and a text with none of the letters counts as Windows.
int16_t SingleBytePage(const LetterCounts& n) {
  if (n.koi8r > n.dos && n.koi8r > n.win) return kEncodingKoi8r;
  return n.dos > n.win ? kEncodingDos : kEncodingWin;
}

int16_t DetectSingleBytePage(std::string_view bytes) {
  LetterCounts n = CountLetters(bytes, kFirstLines);
  // A tie between DOS and Windows in the first lines says nothing, for instance under a Latin
  // title page, so the count is repeated under the wider file rules. A clear KOI8-R lead is kept
  // without the second pass.
  if (n.dos == n.win && SingleBytePage(n) != kEncodingKoi8r) n = CountLetters(bytes, kFileLines);
  return SingleBytePage(n);
}

// UTF-16 text (Russian, Latin, punctuation) has most of its characters in a
// few low blocks; bytes of another encoding read in pairs scatter over all.
bool ReadsAsUtf16(std::string_view bytes, bool big_endian) {
  const size_t units = std::min<size_t>(bytes.size() / 2, 4096);
  size_t text = 0;
  for (size_t k = 0; k < units; ++k) {
    // The high byte comes first in big-endian pairs and second in little-endian ones.
    const auto high = static_cast<unsigned char>(bytes[2 * k + (big_endian ? 0 : 1)]);
    text += high == 0x00 || high == 0x04 || high == 0x20;
  }
  // At least half of the sampled pairs must fit. With no whole pair this is 0 >= 0, so empty input
  // passes in either byte order.
  return 2 * text >= units;
}

std::string_view WithoutMark(std::string_view bytes, std::string_view mark) {
  return bytes.substr(0, mark.size()) == mark ? bytes.substr(mark.size()) : bytes;
}

// Converted in the bytes' own buffer: no second copy of the text. The CRs
// are noted in ends.
std::string FromUtf16(std::string bytes, LineEnds& ends) {
  // This is a view into bytes, good only until the conversion rewrites them; both comparisons come
  // before that.
  const std::string_view mark = std::string_view(bytes).substr(0, 2);
  if (mark == kUtf16LeMark) {
    Utf16BytesToCp1251InPlace(bytes, 2, false, &ends);
  } else if (mark == kUtf16BeMark) {
    Utf16BytesToCp1251InPlace(bytes, 2, true, &ends);
  } else {
    Utf16BytesToCp1251InPlace(bytes, 0, Utf16LooksBigEndian(bytes), &ends);
  }
  return bytes;
}

}  // namespace

// Text that passes in both byte orders, or in neither, is taken as little-endian.
bool Utf16LooksBigEndian(std::string_view bytes) {
  return ReadsAsUtf16(bytes, true) && !ReadsAsUtf16(bytes, false);
}

int16_t MarkedEncoding(std::string_view bytes) {
  if (bytes.substr(0, 3) == kUtf8Mark) return kEncodingUtf8;
  const bool le = bytes.substr(0, 2) == kUtf16LeMark;
  // The two-byte mark alone is not enough, since a single-byte text can begin with the same two
  // characters; what follows must read as UTF-16 as well. The three-byte UTF-8 mark is accepted as
  // it stands.
  if ((le || bytes.substr(0, 2) == kUtf16BeMark) && ReadsAsUtf16(bytes.substr(2), !le)) {
    return kEncodingUtf16;
  }
  return kEncodingDetect;
}

// Decodes a full copy only to learn the encoding, so the cost grows with the whole text.
int16_t DetectEncoding(std::string_view bytes) {
  return DecodeText(std::string(bytes), kEncodingDetect).encoding;
}

// Lines may be null; otherwise it holds a line table found in the undecoded bytes. It is moved
// from only for single-byte encodings, where each byte keeps its place and the table still fits.
// UTF-8 and UTF-16 change the positions, so those branches leave it alone and return the line ends
// noted while converting.
DecodedText DecodeFound(std::string bytes, int16_t encoding, FoundLines* lines) {
  if (encoding == kEncodingDetect) encoding = MarkedEncoding(bytes);
  if (encoding == kEncodingDetect) {
    encoding = LooksLikeUtf8(bytes) ? kEncodingUtf8 : DetectSingleBytePage(bytes);
  }
  LineEnds ends;
  ends.limit = static_cast<size_t>(kFileLines.max_lines);
  switch (encoding) {
    case kEncodingUtf8:
      // A guess of one line end per 32 bytes, capped by the limit: 3200 bytes reserve 101 places.
      // UTF-16 takes two bytes a character, hence 64 there.
      ends.crs.reserve(std::min(ends.limit, bytes.size() / 32 + 1));
      // The second argument is the length of the mark to skip: 3 when the text starts with it,
      // else 0.
      Utf8ToCp1251InPlace(bytes, bytes.size() - WithoutMark(bytes, kUtf8Mark).size(), &ends);
      return {.text = std::move(bytes), .encoding = encoding, .ends = std::move(ends)};
    case kEncodingUtf16:
      ends.crs.reserve(std::min(ends.limit, bytes.size() / 64 + 1));
      bytes = FromUtf16(std::move(bytes), ends);
      return {.text = std::move(bytes), .encoding = encoding, .ends = std::move(ends)};
    case kEncodingDos:
      OemToAnsiInPlace(bytes);
      // The first bytes were taken before decoding, so they need the same conversion to match the
      // text.
      if (lines != nullptr) OemToAnsiInPlace(lines->first_bytes);
      break;
    case kEncodingKoi8r:
      Koi8rToAnsiInPlace(bytes);
      if (lines != nullptr) Koi8rToAnsiInPlace(lines->first_bytes);
      break;
    // Windows text is already CP1251. A value without a case of its own also passes through
    // unconverted and is returned as given.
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

DecodedText DecodeText(std::string bytes, int16_t encoding) {
  return DecodeFound(std::move(bytes), encoding, nullptr);
}

const char* EncodingCaption(int16_t encoding) {
  const Encoding* e = Find(encoding);
  // Detect and unknown values are shown with the Windows caption.
  return e != nullptr ? e->caption : Find(kEncodingWin)->caption;
}

// Builds a ring of the five encodings, likeliest first, and returns the one after current. The
// order depends on bytes alone, so repeated calls with the same text visit each encoding once
// before starting again. For unmarked Windows text that does not look like UTF-8 it is Windows,
// DOS, KOI8-R, UTF-8, UTF-16.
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
    // Searches only the filled part, so that the zeros in the unused places are not taken for an
    // entry.
    if (std::find(ring.begin(), ring.begin() + n, e) == ring.begin() + n) ring[n++] = e;
  }
  const auto at = std::find(ring.begin(), ring.end(), current);
  // A current value outside the ring, such as detect, starts at the likeliest; the remainder leads
  // from the last entry back to the first.
  return at == ring.end() ? ring[0] : ring[(static_cast<size_t>(at - ring.begin()) + 1) % n];
}

int16_t StoredEncoding(int16_t encoding) { return static_cast<int16_t>(encoding - 1); }

int16_t EncodingFromStored(int16_t stored) {
  // Added as int, so that a stored 32767 does not overflow before it is checked; a number that
  // names no encoding becomes detect.
  const int value = stored + 1;
  return value == kEncodingDetect || Find(static_cast<int16_t>(value)) != nullptr
             ? static_cast<int16_t>(value)
             : kEncodingDetect;
}

const char* EncodingName(int16_t encoding) {
  const Encoding* e = Find(encoding);
  return e != nullptr ? e->name : "detect";
}

// Compares without regard to Latin case, so names in the table must be lower case. On false,
// encoding is left as it was.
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
