#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace chtets {

// The endings of the file names the open dialog lists as books, ".txt"
// first; letter case does not matter. Any other file still opens as a text.
inline constexpr std::string_view kBookEndings[] = {".txt", ".fb2", ".fb2.zip", ".fbz", ".zip",
                                                    ".epub"};

// The length of the ending of name that marks a structured book (".fb2",
// ".fb2.zip", ".fbz", ".zip", ".epub", in any letter case, the longest that
// fits); 0 for any other name.
size_t StructuredEnding(std::string_view name);

// The name of a book as it is shown and said: less its ending for a
// structured book ("Каштанка.fb2.zip" gives "Каштанка."), else less its last
// three characters, as a text's name always was.
std::string BookStem(const std::string& name);

}  // namespace chtets
