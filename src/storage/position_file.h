#pragma once

#include <string>

#include "core/reader_state.h"

namespace chtets {

// The default text beside the program, shown when no text was opened yet.
inline constexpr const char* kDefaultTextName = "Kiv.def";

// The position file of a text: its path less the last three characters,
// followed by "sp" ("/books/war.txt" gives "/books/war.sp").
std::string PositionPathOf(const std::string& text_path);

// Reads the position file of TextPath into CurLine, CaretPos, EnToRus,
// SecPerLine, NoHyphen and TextEncoding, and sets Check4 from NoHyphen. An
// empty TextPath becomes the default text at line 0, the caret unchanged.
void LoadPosition(ReaderState& st);

// Writes the position file of path (line, caret and the per-text switches of
// st), or deletes it when line and caret are 0 and "En->Rus" is off. Does
// nothing when path is empty, NoSave is on or the text has ended.
void SavePosition(ReaderState& st, const std::string& path, int32_t line, int16_t caret);

// Deletes every position file in folder whose text file ("x.sp" for "x.txt")
// is not there.
void PurgePositionFiles(const std::string& folder);

}  // namespace chtets
