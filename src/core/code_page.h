#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/line_ends.h"
#include "core/line_store.h"

namespace chtets {

// The encodings of a text file: the values of TextEncoding. The line store
// always holds CP1251; a text in any other encoding is converted on loading.
inline constexpr int16_t kEncodingDetect = 1;  // not yet known: detect on loading
inline constexpr int16_t kEncodingDos = 2;     // CP866
inline constexpr int16_t kEncodingWin = 3;     // CP1251, taken as it is
inline constexpr int16_t kEncodingUtf8 = 4;
inline constexpr int16_t kEncodingUtf16 = 5;  // little or big endian, as the file's mark says
inline constexpr int16_t kEncodingKoi8r = 6;

// The encoding of a text file's bytes, in this order: a byte order mark
// (UTF-8, UTF-16 LE or BE; a UTF-16 mark counts only when what follows reads
// as UTF-16 text); bytes that are UTF-8 (LooksLikeUtf8, which tolerates a few
// damaged ones); otherwise the single-byte code page whose letter "о" is
// most frequent in the first 100 lines, the last character of each line left
// out: KOI8-R (207) when it outnumbers both others, else DOS (174) when it
// outnumbers Windows (238), else Windows; where the counts of DOS and Windows
// are equal there, the same counts over the whole text decide, and equal
// counts again give Windows.
int16_t DetectEncoding(std::string_view bytes);

// A text file's bytes in the line store's CP1251, and the encoding they were
// read in.
struct DecodedText {
  std::string text;
  int16_t encoding = 0;
  // The CRs of text that the conversion found, as many as a file's lines
  // need (kFileLines); none where it found none on its way, or where they
  // are in lines already.
  LineEnds ends{};
  // The lines of a text as they were found while it was read (every line a
  // CR ends, as NoteLinesIn of line_reach.h notes them; in a single-byte
  // text, and in UTF-8 converted as it was read), laid out as the line store
  // keeps them, for StoreLines of line_splitter.h; empty when they were not
  // found.
  std::vector<LineStore::Piece> lines{};
  // The first byte of each of those lines, in the text's CP1251 (the CR of
  // an empty one), for FindChapters of chapter_finder.h.
  std::string first_bytes{};
  // Whether the text was cut inside a line too long to read on
  // (kLongestFileLine of line_reach.h): it then ends with the warning line.
  bool line_cut = false;
};

// Converts bytes from encoding, detected first when it is kEncodingDetect; a
// value that names no encoding takes the bytes as they are, as Windows does,
// and is kept. A byte order mark of the encoding
// is not part of the text; UTF-16 without one is taken in the byte order its
// zero and Cyrillic high bytes show (little endian when they show none).
// Line ends are those of the converted text. Never fails: what cannot be
// read becomes characters that are not spoken (NearestCp1251).
DecodedText DecodeText(std::string bytes, int16_t encoding);

// DecodeText of the bytes of the file at path, read as ReadWholeFile reads
// it but only as far as a text file's lines go (LineReach of line_reach.h:
// the reading stops once 99998 lines, or the first line's pieces, are found,
// or a line runs past kLongestFileLine); false when it cannot be read. The
// encoding is detected from the bytes read: the mark and UTF-16 byte order
// from the first 8 KB, UTF-8 from the first 128 KB or else all bytes read,
// the single-byte pages from the lines taken. A text in UTF-8 (as the
// encoding says, or as its mark or its first bytes tell) is converted while
// it is read and never held whole.
bool ReadDecodedText(const std::string& path, int16_t encoding, DecodedText& decoded);

// The bytes of the text file at path as far as its lines go in any encoding
// (so that ReadDecodedText, in whichever encoding it reads, would read no
// more of them); false when it cannot be read.
bool ReadTextFileBytes(const std::string& path, std::string& bytes);

// DecodeText of as many of bytes as ReadDecodedText would read of a file of
// them in encoding (detected as DecodeText detects it): so that its lines are
// those of the file read in encoding.
DecodedText DecodeReachable(std::string bytes, int16_t encoding);

// What Label6 shows for encoding: "DOS (ASCII)", "Win (ANSI)", "UTF-8",
// "UTF-16" or "KOI8-R"; "Win (ANSI)" for any other value.
const char* EncodingCaption(int16_t encoding);

// The encoding a click on Label6 moves to from current for a file of these
// bytes. The encodings form one ring, the likelier ones for the file first
// (a mark or valid UTF-8, then DOS and Windows, the one with more letters "о"
// first, and KOI8-R, first of the three where it decides), so that every
// encoding is reached and a DOS text and a Windows text each have the other
// one next. A current value that names no encoding gives the
// first of the ring.
int16_t NextEncoding(int16_t current, std::string_view bytes);

// The value a position file keeps for encoding, and back: TextEncoding - 1,
// so 0 detect, 1 DOS, 2 Windows, 3 UTF-8, 4 UTF-16, 5 KOI8-R. A stored value
// that names no encoding reads as kEncodingDetect.
int16_t StoredEncoding(int16_t encoding);
int16_t EncodingFromStored(int16_t stored);

// Names on the command line: "detect", "dos", "win", "utf-8", "utf-16",
// "koi8-r" (any letter case). EncodingName gives "detect" for a value that
// names no encoding; EncodingFromName false for a name it does not know.
const char* EncodingName(int16_t encoding);
bool EncodingFromName(std::string_view name, int16_t& encoding);

}  // namespace chtets
