#pragma once

#include <string>
#include <string_view>

namespace chtets {

// CP1251 bytes to UTF-8. The one unassigned code 0x98 becomes U+FFFD.
std::string Cp1251ToUtf8(std::string_view cp1251);

// UTF-8 to CP1251. A character CP1251 lacks becomes '?'; so does every byte
// of a malformed sequence.
std::string Utf8ToCp1251(std::string_view utf8);

// UTF-16 code units to CP1251 and back, for the Qt edge (QString's data).
std::string Utf16ToCp1251(std::u16string_view utf16);
std::u16string Cp1251ToUtf16(std::string_view cp1251);

// Lower case of one CP1251 character: every capital that has a small form,
// Cyrillic ("Ё" included) and Latin, maps to it; everything else stays.
char LowerCp1251(char c);
void LowerCp1251InPlace(std::string& text);

// A CP866 (DOS) text converted to CP1251, character for character. Box
// drawing, which CP1251 lacks, becomes '-', '|', '+' and '#'.
std::string OemToAnsi(std::string_view cp866);

}  // namespace chtets
