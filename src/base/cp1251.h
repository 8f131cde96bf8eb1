#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "base/line_ends.h"

namespace chtets {

// CP1251 bytes to UTF-8. The one unassigned code 0x98 becomes U+FFFD.
std::string Cp1251ToUtf8(std::string_view cp1251);

// Unicode to CP1251: every character CP1251 lacks takes its nearest form
// (NearestCp1251), a character that is not spoken where there is none;
// U+0000 becomes a space. CR and LF stay where they are.

// UTF-8 to CP1251. Every byte of a malformed sequence becomes a space.
std::string Utf8ToCp1251(std::string_view utf8);

// The same in place: text becomes its CP1251 form, which is never longer.
// The first skip bytes (a byte order mark) are dropped. The CRs of the CP1251
// text are noted in ends when it is given.
void Utf8ToCp1251InPlace(std::string& text, size_t skip = 0, LineEnds* ends = nullptr);

// Whether a file's bytes are UTF-8: they hold characters of more than one
// byte, and no more than one sequence in a thousand is malformed (a book
// with a few damaged bytes), in the text's first 64 KB, or up to its first
// character of more than one byte where that comes later, or else in the
// whole text. A text in a single-byte code page is told at once.
bool LooksLikeUtf8(std::string_view bytes);

// True when every text that begins with head looks like UTF-8, whatever
// follows: its first 64 KB tell it already.
bool HeadLooksLikeUtf8(std::string_view head);

// UTF-8 to CP1251 as Utf8ToCp1251InPlace converts it, a piece at a time, as
// a file is read: a character that a piece's end cuts waits for the next.
class Utf8PieceConverter {
 public:
  // The bytes of a piece at most.
  static constexpr size_t kPiece = size_t{1} << 17;
  // The room the text needs past its UTF-8 bytes so far.
  static constexpr size_t kRoom = 64;

  // Starts with the text's first piece, head, converted in place: its
  // string becomes the CP1251 text, and the room it has reserved is kept for
  // the rest. Its first skip bytes (a byte order mark) are dropped. The CRs
  // of the CP1251 text are noted in ends when it is given.
  Utf8PieceConverter(std::string head, LineEnds* ends, size_t skip = 0, size_t piece = kPiece);
  Utf8PieceConverter(const Utf8PieceConverter&) = delete;
  Utf8PieceConverter& operator=(const Utf8PieceConverter&) = delete;

  // Where the next piece goes: room for piece bytes.
  char* Room();
  // Converts the n bytes just put in Room(), and the few before them that
  // were kept back, but for those at the end that a next piece could
  // continue; last says that none follows, and converts them all.
  void Convert(size_t n, bool last);
  // The CP1251 text converted so far.
  std::string_view Written() const { return {text_.data(), written_}; }
  // The CP1251 text, whole once the last piece is converted.
  std::string Take();

 private:
  // Converts in[0, n), the bytes of the text from its next character on,
  // with out at or before in or apart from it, and keeps back what is left.
  void Pass(const unsigned char* in, size_t n, bool last);

  std::unique_ptr<unsigned char[]> buffer_;  // bytes kept back, then the piece
  size_t kept_ = 0;
  std::string text_;
  size_t written_ = 0;
  LineEnds none_;
  LineEnds* ends_;
};

// UTF-16 code units to CP1251 and back, for the Qt edge (QString's data). A
// surrogate pair is one character; a lone surrogate becomes a space.
std::string Utf16ToCp1251(std::u16string_view utf16);
std::u16string Cp1251ToUtf16(std::string_view cp1251);

// The bytes of a UTF-16 text (without its byte order mark) to CP1251, as
// Utf16ToCp1251 converts them; an odd last byte is dropped.
std::string Utf16BytesToCp1251(std::string_view bytes, bool big_endian);

// The same over text from byte skip on (a byte order mark skipped), the
// CP1251 text left in text's own buffer: it never needs more room than the
// UTF-16 bytes it comes from. The CRs of the CP1251 text are noted in ends
// when it is given.
void Utf16BytesToCp1251InPlace(std::string& text, size_t skip, bool big_endian,
                               LineEnds* ends = nullptr);

// Lower case of one CP1251 character: every capital that has a small form,
// Cyrillic ("Ё" included) and Latin, maps to it; everything else stays.
char LowerCp1251(char c);
void LowerCp1251InPlace(std::string& text);

// A CP866 (DOS) text converted to CP1251, character for character. Box
// drawing, which CP1251 lacks, becomes '-', '|', '+' and '#'.
std::string OemToAnsi(std::string_view cp866);
void OemToAnsiInPlace(std::string& text);

// A KOI8-R text converted to CP1251 in place, character for character, the
// characters CP1251 lacks in their nearest form as NearestCp1251 gives it
// (box drawing as with OemToAnsi).
void Koi8rToAnsiInPlace(std::string& text);

}  // namespace chtets
