#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/file_names.h"
#include "base/file_system.h"

namespace chtets {

// Files as the reader sees them: paths are CP1251 texts, and names are
// matched without regard to letter case, so "Kiv.ini" and "kiv.ini" are one
// file and "*.sp" finds "WAR.SP". On disk, names are UTF-8; file_names.h
// tells how a name CP1251 cannot hold is kept.
//
// Nothing here blocks on a pipe or a device that happens to carry a file's
// name: only ordinary files are read or written.

// The native (UTF-8) path of the file a CP1251 path names. Each part of the
// path that does not exist as written is looked up in its folder without
// regard to case; the first match wins. A part that matches nothing is
// converted as written (so a new file gets the name as written).
std::string NativePath(const std::string& path);

// Reads the whole file; false when it cannot be opened or read, or is not an
// ordinary file.
bool ReadWholeFile(const std::string& path, std::string& bytes);

// A file read from its start to its end a piece at a time, opened as
// ReadWholeFile opens it: a file that grows meanwhile is read on to its end,
// one that shrinks ends where it does.
class FileReader {
 public:
  explicit FileReader(const std::string& path);
  ~FileReader();
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;

  // Whether the file could be opened (and is an ordinary file).
  bool is_open() const { return fd_ >= 0; }
  // Its size when it was opened.
  size_t size() const { return size_; }

  // Reads the next bytes into buf, as many as fit unless the file ends
  // first; returns how many (0 at the end), -1 on a read error.
  ptrdiff_t Read(char* buf, size_t capacity);
  // Appends the rest of the file to bytes; false on a read error.
  bool ReadRest(std::string& bytes);

 private:
  int fd_ = -1;
  size_t size_ = 0;
  size_t read_ = 0;  // by Read
};

// Writes are all or nothing, and only of the reader's own files: base/
// file_saving.h tells how. The new bytes go to a hidden file in the same
// folder, reach the disk, and then take the file's name in one step, the old
// file's rights kept. A symbolic link is never written through nor replaced,
// nothing but an ordinary file is written, and nothing is written in a folder
// that is not the user's own. A failure carries its errno; the file is then as
// it was.

// Replaces the file with bytes.
FileStatus WriteWholeFile(const std::string& path, const std::string& bytes);

// Reads at most size bytes from offset (>= 0) into bytes (fewer when the file
// ends sooner), through a symbolic link too. A missing file is first created
// empty, where the reader may write (never through a dangling link). False,
// with bytes empty, when nothing could be read: no such file, not an ordinary
// file, or a read error.
bool ReadFileAt(const std::string& path, int64_t offset, size_t size, std::string& bytes);

// Reads at most size bytes from the start of the file, through a symbolic
// link too; a missing file is not created. False when nothing could be read.
bool ReadFileStart(const std::string& path, size_t size, std::string& bytes);

// Writes bytes at offset (>= 0), creating the file when it is missing (a gap
// before offset reads as zero bytes). The file is never shortened: what lies
// before and after the bytes written stays as it was.
FileStatus WriteFileAt(const std::string& path, int64_t offset, const std::string& bytes);

// Deletes from folder the hidden temporary files that saves killed part way
// left (".war.sp.new-XXXXXX"); nothing else, and nothing in a folder that is
// not the user's. Saves of this run must not be under way there.
void RemoveStaleSaveFiles(const std::string& folder);

// Deletes the ordinary file (never a folder, nor a link or what it points to).
FileStatus RemoveFile(const std::string& path);

// The names (CP1251, without folder) of the ordinary files in folder that
// match pattern without regard to case, hidden files included, in no
// particular order. The pattern knows '*' (any run of characters) and '?'
// (any one character). An empty folder name, or one that cannot be listed,
// gives no names.
std::vector<std::string> ListFiles(const std::string& folder, const std::string& pattern);

// True when the folder of path holds an ordinary file of its name, in any
// letter case, that is not hidden. Folders, devices and hidden files do not
// count; on Linux a name beginning with '.' is the hidden one.
bool IsOrdinaryFile(const std::string& path);

// Gives the file the hidden attribute, or clears it. Linux file systems have
// no such attribute, so this leaves the file as it is there; the file keeps
// its name, so other programs find it where they expect it.
void SetHiddenAttribute(const std::string& path, bool hidden);

}  // namespace chtets
