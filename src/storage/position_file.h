#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/reader_state.h"

namespace chtets {

// The default text beside the program, shown when no text was opened yet.
inline constexpr const char* kDefaultTextName = "Kiv.def";

// The position file of a text: its path less the last three characters,
// followed by "sp" ("/books/war.txt" gives "/books/war.sp", "notes.text"
// gives "notes.tsp"). Empty for a path of fewer than three characters, which
// has no position file. A character CP1251 lacks counts as one character
// (file_names.h), so "a😀.txt" and "a😁.txt" keep their places apart. A
// structured book (StructuredEnding: ".fb2", ".fb2.zip", ".fbz", ".zip",
// ".epub") keeps its place in its whole path + ".spx" ("/books/war.fb2"
// gives "/books/war.fb2.spx"), a name no other book's can be.
std::string PositionPathOf(const std::string& text_path);

// What a position file holds, as LoadPosition takes it.
struct StoredPosition {
  int32_t CurLine = 0;
  Flag EnToRus = kFalse;
  int16_t CaretPos = 0;
  float SecPerLine = 0;  // 0 = not yet computed
  uint8_t NoHyphen = 0;
  int16_t TextEncoding = kEncodingDetect;
};

// The position stored in file, the bytes of a position file. Records the
// file lacks read as zero, and so do damaged ones (a wrong tag, a NaN);
// "En->Rus" and "NoPeren" are on only for a stored 1, and an encoding
// value EncodingFromStored does not know becomes kEncodingDetect.
StoredPosition DecodePosition(std::string_view file);

// Reads the position file of TextPath into CurLine, CaretPos, EnToRus,
// SecPerLine, NoHyphen and TextEncoding, then sets Check4 from NoHyphen
// (when there is a MainForm). An empty TextPath becomes the default text at
// line 0, the caret and the per-text switches unchanged.
//
// A missing position file is created empty, as the mark of a text that was
// opened. A file that cannot be read at all (a read-only medium without one,
// a folder of that name) reads as an empty one: the text starts at its
// beginning, its encoding detected anew.
void LoadPosition(ReaderState& st);

// Writes the position file of path (line, caret and the per-text switches of
// st) in place, or deletes it when line and caret are 0 and "En->Rus" is off.
// Does nothing when path is empty, NoSave is on or the text has ended, or
// when path is TextPath and the store holds no line of it (the text could not
// be read: its file keeps the place for when it is back); nothing more when
// the file cannot be written. The file is never shortened.
void SavePosition(ReaderState& st, const std::string& path, int32_t line, int16_t caret);

// Deletes every position file in folder ("*.sp", hidden ones included) that
// has no ordinary, visible text file beside it, the name less its last two
// characters followed by "txt" ("x.sp" for "x.txt", in any case), and every
// "*.spx" of a structured book that is not there ("x.fb2.spx" for "x.fb2"). A file
// that cannot be deleted is left.
void PurgePositionFiles(const std::string& folder);

}  // namespace chtets
