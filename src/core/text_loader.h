#pragma once

#include <string>

#include "core/reader_state.h"

namespace chtets {

// A path cut at its last '/': the drive is the first character of the path;
// the folder ends with the '/' (or is empty); the name follows it. A path of
// only spaces gives drive "/", folder "/" and an empty name.
struct PathParts {
  std::string drive;
  std::string folder;
  std::string name;
};
PathParts SplitPath(const std::string& path);

// Loads the text file at path into the line store: at most 99998 lines, a long
// LF-only first line split at its LFs, the code page detected when
// TextEncoding is 1 and a DOS text converted; then assembles and shows the
// first page from CurLine, keeping CaretPos. Sets Label2 and Label6.
// Returns false at the first step that fails; the steps before it keep their
// effect (a name shorter than three characters changes nothing; a file that
// cannot be opened leaves the text and the page as they were).
bool LoadText(ReaderState& st, const std::string& path);

// A click on Label6: switches the shown text between DOS and Windows code
// pages and rebuilds the shown page.
void SwitchCodePage(ReaderState& st);

// "ReLoad" (Command17): reads the text file again and rebuilds the shown page,
// the caret staying where it was. Returns false when the load failed (then
// TextStale stays set).
bool ReLoad(ReaderState& st);

}  // namespace chtets
