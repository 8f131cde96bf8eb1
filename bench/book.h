#pragma once

#include <cstdint>
#include <string>

namespace chtets::bench {

// A made-up Russian book of `lines` lines in CP1251 with CR LF line ends:
// sentences of common-looking words, about 60 characters a line (so 99998
// lines make 6 MB), a sentence end every few lines. The same book every time.
std::string MakeCp1251Book(int lines);

// The same book in CP866.
std::string MakeCp866Book(int lines);

// The same book in KOI8-R, and in UTF-16 (little endian, with its mark).
std::string MakeKoi8rBook(int lines);
std::string MakeUtf16Book(int lines);

// Writes the book to a file in the temporary folder and returns its path.
std::string WriteBook(const std::string& name, const std::string& bytes);

}  // namespace chtets::bench
