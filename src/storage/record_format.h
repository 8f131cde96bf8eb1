#pragma once

#include <cstddef>
#include <cstdint>

namespace chtets {

// The settings file and the position files are sequences of fixed records.
// Record n (numbered from 1) occupies the kRecordSize bytes at offset
// (n - 1) * kRecordSize. Each value starts at the first byte of its record;
// the rest of the record is filler, written as zero bytes and never read.
// Numbers are little-endian; texts are CP1251.
//
// A record that lies wholly or partly beyond the end of the file reads as
// zero: 0 for numbers and an empty text for texts.
//
// Encodings of a value inside its record:
//   byte          1 byte, unsigned
//   int16         2 bytes, signed
//   float32       4 bytes, IEEE 754 single precision
//   text          2-byte unsigned length n, then n bytes; n <= kMaxTextLength
//   tagged text   2-byte tag kTagText, then a text; n <= kMaxTaggedTextLength
//   tagged int16  2-byte tag kTagInt16, then an int16
//   tagged int32  2-byte tag kTagInt32, then a 4-byte signed integer
inline constexpr size_t kRecordSize = 128;

// Tags of the tagged encodings. A tagged record whose tag is not the one of
// its encoding (kTagEmpty included) holds no value.
inline constexpr uint16_t kTagEmpty = 0;
inline constexpr uint16_t kTagInt16 = 2;
inline constexpr uint16_t kTagInt32 = 3;
inline constexpr uint16_t kTagText = 8;

inline constexpr size_t kTagSize = 2;
inline constexpr size_t kLengthSize = 2;
inline constexpr size_t kMaxTextLength = kRecordSize - kLengthSize;                   // 126
inline constexpr size_t kMaxTaggedTextLength = kRecordSize - kTagSize - kLengthSize;  // 124

// Records of the settings file, "Kiv.ini" beside the program.
enum SettingsRecord : int {
  kSettingsTextPath = 1,      // tagged text
  kSettingsPageSize = 2,      // tagged int16
  kSettingsSecPerLetter = 3,  // float32
  kSettingsSecPerDigit = 4,   // float32
  kSettingsSecPerPunct = 5,   // float32
  kSettingsPageMul = 6,       // float32
  kSettingsPageAdd = 7,       // float32
  kSettingsHistory1 = 8,      // text; History entry k is record 7 + k, k = 1 .. 20
  kSettingsNoCursor = 28,     // byte, 1 on, else 0
  kSettingsSecPerSpace = 29,  // float32
  kSettingsWinTop = 30,       // int16, twips
  kSettingsWinLeft = 31,      // int16, twips
  kSettingsAutoStart = 32,    // int16, -1 on, else 0
  kSettingsSpare = 33,        // byte, kept as read
  kSettingsQuiet = 34,        // int16, -1 on, else 0
  kSettingsFontSize = 35,     // byte, points
  kSettingsRecordCount = 35,  // 4480 bytes in a complete file
};

// Records of a position file, beside its text.
enum PositionRecord : int {
  kPositionLine = 1,         // tagged int32: PageLine written, CurLine read
  kPositionEnToRus = 2,      // tagged int16, 1 on, else 0
  kPositionCaret = 3,        // tagged int16
  kPositionSecPerLine = 4,   // float32, 0 = not yet computed
  kPositionNoHyphen = 5,     // byte, 1 on, else 0
  kPositionEncoding = 6,     // int16, StoredEncoding (code_page.h)
  kPositionRecordCount = 6,  // 768 bytes in a complete file
};

}  // namespace chtets
