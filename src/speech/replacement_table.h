#pragma once

#include <string>

#include "core/reader_state.h"

namespace chtets {

// The replacement file beside the program.
inline constexpr const char* kReplacementFileName = "Zamena.txt";

// Reads AppDir + "Zamena.txt" into ReplaceFrom, ReplaceTo and ReplaceCount,
// both columns lower-cased. A missing or unreadable file gives an empty table.
void LoadReplacementTable(ReaderState& st);

// The same from any file (chtets-cli takes the table from its arguments).
void LoadReplacementTableFrom(ReaderState& st, const std::string& path);

// Applies pairs 1 to ReplaceCount, in order, to every occurrence in text.
void ApplyReplacementTable(const ReaderState& st, std::string& text);

}  // namespace chtets
