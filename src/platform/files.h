#pragma once

#include <string>
#include <vector>

namespace chtets {

// Files as the reader sees them: paths are CP1251 texts, and names are
// matched without regard to letter case, so "Kiv.ini" and "kiv.ini" are one
// file and "*.sp" finds "WAR.SP". On disk, names are UTF-8.

// The native (UTF-8) path of the file a CP1251 path names. Each part of the
// path that does not exist as written is looked up in its folder without
// regard to case; the first match wins. A part that matches nothing is
// converted as written (so a new file gets the name as written).
std::string NativePath(const std::string& path);

// The native path converted back to a CP1251 path.
std::string ReaderPath(const std::string& native);

// Reads the whole file; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& bytes);

// Replaces the file with bytes; false when it cannot be written.
bool WriteWholeFile(const std::string& path, const std::string& bytes);

}  // namespace chtets
