#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/file_system.h"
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
// st), all its records and nothing past them, or deletes it when line and
// caret are 0 and "En->Rus" is off. Does nothing (and is ok) when path is
// empty, NoSave is on or the text has ended, or when path is TextPath and the
// store holds no line of it (the text could not be read: its file keeps the
// place for when it is back). A file that cannot be written stays as it was,
// and the errno tells why.
FileStatus SavePosition(ReaderState& st, const std::string& path, int32_t line, int16_t caret);

// True when bytes are those of a position file this reader writes: exactly
// its records, each tagged record with its tag.
bool LooksLikePositionFile(std::string_view bytes);

// Deletes the position files in folder ("*.sp" and "*.spx", hidden ones
// included) whose book is gone: files that are position files by their
// content (LooksLikePositionFile) and that are the position file of no book
// in the folder (PositionPathOf), nor share their name less ".sp" with a book
// of any ending in kBookEndings, in any letter case, hidden books included.
// Everything else stays, and so does a file that cannot be deleted.
void PurgePositionFiles(const std::string& folder);

}  // namespace chtets
