#pragma once

#include <string>

#include "core/code_page.h"
#include "core/line_splitter.h"
#include "core/reader_state.h"
#include "base/files.h"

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

// Loads the text file at path into the line store and shows its first page.
//
// The file is read as far as its lines go (ReadDecodedText). A line ends at
// a CR, an LF right after the CR belonging to the line end; a lone LF stays inside the line, and a line end
// at the very end of the file starts no further line. At most 99998 lines are
// taken. A first line longer than 20000 characters (a file with LF line ends)
// is cut at its LFs instead, and then the rest of the file is not part of the
// text; the pieces fill the store up to index 100000. A text cut short at
// either limit, or inside a line longer than kLongestFileLine bytes of the
// file (line_reach.h: the line is cut there), ends with one more line, the
// warning "{wait 10}.Attention! Text is not completed?" (index 99999 or 100000).
//
// The file is converted to CP1251 from TextEncoding first (DecodeText),
// which is detected when it is kEncodingDetect and kept otherwise; line ends
// are found in the converted text. Then LineCount and the page fields are
// reset, reading is off (SetReading), SecPerLine is estimated when it is 0,
// and the page from CurLine is assembled and shown in Text1, CaretPos keeping
// its value. Sets
// Label2 and Label6 (EncodingCaption). Lines above the new LineCount keep
// what they held.
//
// Returns false at the first step that fails; the steps before it keep their
// effect: a file name shorter than three characters changes nothing, and a
// file that cannot be read leaves everything but Label2 as it was.
// Requires st.MainForm.
bool LoadText(ReaderState& st, const std::string& path);

// As LoadText, for a book whose reader has made its text already: text holds
// its lines in CP1251, each ended by CR LF, and the encoding the book was in.
// BookKind is the caller's to set, and Book too unless plain_text (a text
// taken out of an archive), whose chapters are found as a text file's are.
// Does not touch the file.
bool LoadConvertedText(ReaderState& st, const std::string& path, DecodedText text,
                       bool plain_text);

// What opens a book: LoadText, or a reader of more kinds of book that acts
// as LoadText does.
using TextLoader = bool (*)(ReaderState& st, const std::string& path);
// What gives a text file's bytes: ReadTextFileBytes, or a reader that finds them
// inside an archive.
using BytesReader = bool (*)(const std::string& path, std::string& bytes);

// A click on Label6: moves the text to the next encoding (NextEncoding),
// reads TextPath again in it and rebuilds the shown page from PageLine, the
// caret of Text1 staying where it was while CaretPos is left at 0. LineCount
// stays. A file that cannot be read leaves the lines as they were, while the
// label names the new encoding. Failures are skipped step by step. The bytes
// come from read_bytes. A FictionBook or EPUB keeps its encoding: only the
// label is set again.
void SwitchCodePage(ReaderState& st, BytesReader read_bytes = ReadTextFileBytes);

// Reads TextPath again (the "ReLoad" command, once reading is off), in the
// encoding already known, and rebuilds the shown page from PageLine, the caret of Text1
// becoming CaretPos and staying where it was. Clears TextStale. Returns false
// when the load failed; then TextStale stays set. The book is read by load.
bool ReLoad(ReaderState& st, TextLoader load = LoadText);

}  // namespace chtets
