#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/reader_state.h"

namespace chtets {

// The replacement file beside the program.
inline constexpr const char* kReplacementFileName = "Zamena.txt";

// The replacement table never makes a speech text longer than this.
inline constexpr size_t kMaxSpeechLength = 32767;

// Reads AppDir + "Zamena.txt" into ReplaceFrom, ReplaceTo and ReplaceCount,
// both columns lower-cased. A missing or unreadable file gives an empty table.
//
// The file is CP1251; a line ends at CR, an LF right after the CR is skipped
// and a lone LF stays in the line. Lines pair up as find text, replacement,
// find text, ... with nothing trimmed. An empty find line ends the table; a
// find line that ends the file is kept with an empty replacement, which
// deletes the text found. Pairs after the 1000th are ignored.
void LoadReplacementTable(ReaderState& st);

// The same from any file (chtets-cli takes the table from its arguments).
void LoadReplacementTableFrom(ReaderState& st, const std::string& path);

// Applies pairs 1 to ReplaceCount, in order, to every occurrence in text.
//
// Each pair scans the text as the pairs before it left it, left to right, and
// after a replacement goes on from the last character of the inserted text
// (from the character before it when the replacement is empty), so that this
// character may begin the next match. A pair whose find text is one character
// that ends its replacement would find it there again for ever; such a pair
// goes on after the inserted text instead. A replacement that would make the
// text longer than kMaxSpeechLength is not made.
//
// origins, when given, holds one entry per character of text (where that
// character came from) and is kept in step with it: the characters of a
// replacement take the entry of the first character of what they replaced.
void ApplyReplacementTable(const ReaderState& st, std::string& text,
                           std::vector<int32_t>* origins = nullptr);

}  // namespace chtets
