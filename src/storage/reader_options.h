#pragma once

#include <string>
#include <string_view>

#include "base/file_system.h"
#include "core/reader_state.h"

namespace chtets {

// The reader's newer settings, which the fixed records of Kiv.ini have no
// place for: a small text file beside it, one "key=value" a line.
//
//   as_written=1   "Как написано": the reading rules are off (AsWritten)
inline constexpr const char* kOptionsFileName = "chtets.ini";

// Reads AppDir + "chtets.ini" into the state. A missing or unreadable file,
// a line it does not know and a value other than 0 or 1 leave the settings
// as they were (the rules on).
void LoadReaderOptions(ReaderState& st);

// Takes the options from the text of such a file.
void DecodeReaderOptions(std::string_view file, ReaderState& st);

// The file's text for the state: the lines of old (the file as it was) that
// this version does not know stay as they were, in order; the known keys
// follow them.
std::string EncodeReaderOptions(std::string_view old, const ReaderState& st);

// Writes the file unless NoSave is on, all or nothing (a new file that takes
// the old one's name once it is on disk). False when it could not be
// written (with the cause); ok when it was, or NoSave is on.
FileStatus SaveReaderOptions(const ReaderState& st);

}  // namespace chtets
