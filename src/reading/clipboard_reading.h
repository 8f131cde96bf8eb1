#pragma once

#include "reading/reader.h"

namespace chtets {

// The file beside the program that holds the clipboard's text while it is
// read, so that it has a path and a position file like any text.
inline constexpr const char* kClipFileName = "clip.txt";

// "From Clip" (Command1, Shift+Insert, Ctrl+V): takes the clipboard's text
// first (silencing the speech program goes through the clipboard and would
// replace it), stops reading with the caret put back at CaretMark, saves the
// position of the text left, then makes the clipboard's text the text and
// reads its first page at once. An empty clipboard ends the command after the
// save, the old text still shown.
//
// The text goes to AppDir + "clip.txt" followed by CR LF and is read back in
// lines (CR ends a line, an LF after it is skipped, a lone LF stays). A text
// of more lines than the line store holds keeps its first 99999 lines, and
// kTextCutWarning takes index 100000, so the listener hears that the text
// goes on; clip.txt keeps the whole text. Returns false when the command
// ended early (empty clipboard, clip.txt not written or read).
bool FromClip(Reader& r);

// Spoken at the end of a clipboard text cut at the line store's capacity.
extern const char* const kTextCutWarning;

}  // namespace chtets
