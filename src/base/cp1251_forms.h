#pragma once

namespace chtets {

// Writes the CP1251 form of the Unicode character c at out, or its nearest
// form (NearestCp1251: at most two characters); returns the end.
char* PutCp1251Form(char* out, char32_t c);

}  // namespace chtets
