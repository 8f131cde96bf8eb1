#pragma once

#include <string>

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

}  // namespace chtets
