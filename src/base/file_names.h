#pragma once

#include <string>

namespace chtets {

// File names between the reader, which holds every text as CP1251, and the
// file system, whose names are UTF-8 (or any bytes).
//
// A name keeps every character CP1251 has as that character. Any other byte
// of the native name (each byte of a character CP1251 lacks, such as "😀",
// and each byte that is not UTF-8) is written as the CP1251 code 0x98,
// which no character has, followed by the byte in two upper-case hex digits.
// So every native name has exactly one reader name and back: a file is always
// found by its own name, two files never share one, and the reader name fits
// the settings file's CP1251 records as it is. A name that holds no 0x98,
// which every name stored before does, reads as it always did.

// The reader name of a native name or path.
std::string ReaderPath(const std::string& native);

// The native name of a reader name or path, as written (without the letter
// case lookup of NativePath). A 0x98 not followed by two hex digits stands
// for itself, U+FFFD.
std::string NativeName(const std::string& reader);

// path less its last n characters, a character written as several 0x98
// escapes (one UTF-8 sequence) counting as one; empty when path has fewer.
std::string WithoutLastCharacters(const std::string& path, size_t n);

// The number of characters of path, counted as WithoutLastCharacters counts.
size_t CharacterCount(const std::string& path);

// The name as CP1251 alone can show or say it: each character written as
// escapes becomes one "?".
std::string ShownName(const std::string& path);

}  // namespace chtets
