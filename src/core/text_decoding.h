#pragma once

// What the reading of a text file (text_file_reading.cpp) shares with the
// decoding of its bytes (code_page.cpp).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/code_page.h"
#include "core/line_store.h"

namespace chtets {

inline constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
inline constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
inline constexpr std::string_view kUtf16BeMark = "\xFE\xFF";

// The encoding a byte order mark names, when the text has one that holds;
// kEncodingDetect when it has none.
int16_t MarkedEncoding(std::string_view bytes);

// The byte order of UTF-16 without a mark: the zero and Cyrillic high bytes
// stand at the even positions in big-endian text.
bool Utf16LooksBigEndian(std::string_view bytes);

// The lines of a text that were found while it was read, and their first
// bytes.
struct FoundLines {
  std::vector<LineStore::Piece> table;
  std::string first_bytes;
};

// DecodeText; lines, when given, are the lines of bytes that their CRs end
// (up to kFileLines), which a single-byte page keeps where they are, and
// their first bytes, converted as the text is.
DecodedText DecodeFound(std::string bytes, int16_t encoding, FoundLines* lines);

}  // namespace chtets
