#pragma once

#include <string_view>

namespace chtets {

// What a Unicode character that CP1251 lacks becomes in the line store: its
// nearest CP1251 form where one exists (a Latin letter without its accents,
// "ß" as "ss", an old Cyrillic letter as the one that replaced it, a quote or
// dash CP1251 lacks as one it has, box drawing as '-', '|', '+' or '#', every
// kind of space as a space), nothing for the marks that only sit on another
// character or take no room (combining accents, zero-width spaces, a byte
// order mark inside the text), and otherwise a space: a character that is
// not spoken. Never '?', which the voice would say aloud. The result is
// CP1251 and at most two characters long.
std::string_view NearestCp1251(char32_t c);

}  // namespace chtets
