#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/reader_state.h"

namespace chtets {

// The open dialog's own file operations, on CP1251 paths. A folder always
// ends in '/'. Names are matched without regard to letter case.

// True when name names an entry inside a folder and nothing else: not
// empty, no '/', and neither "." nor "..".
bool IsPlainFileName(const std::string& name);

// The file name "Save ClipBoard" writes for the typed name: the name itself
// when it ends in ".txt" (exactly, in lower case), else the name + ".txt".
std::string ClipboardBookName(const std::string& typed);

// Writes text followed by CR LF to folder + name, replacing any file of that
// name. False, nothing written, when name is not a plain file name or the
// file cannot be written.
bool WriteClipboardBook(const std::string& folder, const std::string& name,
                        const std::string& text);

// Renames the book folder + from to folder + to, and its position file with
// it when it has one, so that the book keeps its place. A change of letter
// case alone is a rename too. Nothing changes, and the result is false, when
// to is not a plain file name, when another file already has the name to or
// the position file name that goes with it, or when a rename fails.
bool RenameBook(const std::string& folder, const std::string& from, const std::string& to);

// A folder the open dialog may start in, and the name it starts on there.
struct StartPlace {
  std::string folder;
  std::string name;
};

// Where the open dialog starts, best first; the dialog takes the first it can
// show. The folder of text_path, unless the guide is open (guide true); then
// the folders of the books read, the most recent first, each with its book;
// then home's "Книги" folder and home itself (home a CP1251 folder ending in
// '/', or empty when there is none); "/" last.
std::vector<StartPlace> StartPlaces(const std::string& text_path, bool guide,
                                    const std::array<std::string, kHistorySize + 1>& history,
                                    const std::string& home);

}  // namespace chtets
