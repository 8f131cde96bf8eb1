#pragma once

#include <string>

#include "core/reader_state.h"
#include "reading/reader.h"

namespace chtets {

// Opens the text file at path as the open dialog does once it knows the
// file: TextPath := path; TextEnded cleared; path moved to the top of the
// history; CurLine 0; the main window enabled; the settings saved; the text's
// own position read; PageLine := CurLine; the text loaded and shown. The
// caller has already saved the position of the text it leaves. Returns false
// when the text could not be loaded (what the loader changed stays, and
// LineCount is 0: no line of this text is held, so its position file stays
// as it was).
bool OpenText(Reader& r, const std::string& path);

// Makes path entry 1 of History: an entry equal to it (compared exactly)
// leaves its place, the others move down one, entry 20 falls off.
void PutOnTopOfHistory(ReaderState& st, const std::string& path);

}  // namespace chtets
