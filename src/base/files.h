#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/file_names.h"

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

// Writes are all or nothing: the new bytes go to a hidden file in the same
// folder, reach the disk (fdatasync), and then take the file's name in one
// step, the old file's rights kept and a symbolic link kept pointing where it
// did. So a full disk, a read-only medium or a kill part way never leaves a
// file shorter, emptier or torn: it is as it was, or holds all the new bytes.
// Only where the folder takes no new file (no write right on it) is an
// existing file overwritten in place, and only when the new bytes are not
// fewer than the old.

// Replaces the file with bytes; false when it cannot be written, or is not
// an ordinary file.
bool WriteWholeFile(const std::string& path, const std::string& bytes);

// Opens path for reading and writing, creating it empty when it is missing,
// and reads at most size bytes from offset (>= 0) into bytes (fewer when the file
// ends sooner). A file that cannot be opened for writing (a read-only medium,
// a folder without write rights) is only read, and a missing one is then not
// created. False, with bytes empty, when nothing could be read: no such file,
// not an ordinary file, or a read error.
bool ReadFileAt(const std::string& path, int64_t offset, size_t size, std::string& bytes);

// Writes bytes at offset (>= 0), creating the file when it is missing (a gap
// before offset reads as zero bytes). The file is never shortened: what lies
// before and after the bytes written stays as it was. False when the file
// cannot be read or written, or is not an ordinary file; then it is as it was.
bool WriteFileAt(const std::string& path, int64_t offset, const std::string& bytes);

// Deletes the file (never a folder); false when it cannot be deleted.
bool RemoveFile(const std::string& path);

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
