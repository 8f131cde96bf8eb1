#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace chtets {

// The calls the reader's saves make of the file system, behind one interface
// so that a test can fail any of them, lose what was not made durable and see
// what was flushed. Names are native; every call on a file inside a folder
// takes the folder's handle and a name in it, so that no symbolic link on the
// way can move a write elsewhere. Each call returns 0 or the errno of its
// failure.
//
// A file handle names an ordinary file: opening anything else fails
// (EINVAL), and a name that is a symbolic link is never followed (ELOOP)
// unless kReadFollowingLinks asks for it.

// The outcome of a save or other file call for its callers: ok, or the errno
// that tells why not, carried up to where the listener is told.
struct FileStatus {
  int error = 0;
  bool ok() const { return error == 0; }
  explicit operator bool() const { return ok(); }
};

// What InfoAt and InfoOf tell of an entry.
struct EntryInfo {
  bool regular = false;  // an ordinary file
  bool link = false;     // a symbolic link (InfoAt only: it never follows one)
  uint64_t size = 0;
  uint32_t mode = 0;  // the rights, 07777 bits
  uint32_t owner = 0;
};

enum class OpenMode {
  kRead,                 // an ordinary file, not through a link
  kReadFollowingLinks,   // an ordinary file, a link followed to it
  kWriteExisting,        // an ordinary file that is there, for writing in place
  kCreateNew,            // a new empty file; EEXIST when the name is taken, by a link too
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // A handle on the folder at native (the working folder when empty).
  virtual int OpenFolder(const std::string& native, int& folder) = 0;
  // The folder's own entry: its owner and rights.
  virtual int InfoOfFolder(int folder, EntryInfo& info) = 0;
  // The entry name in folder, a link taken as itself; ENOENT when there is none.
  virtual int InfoAt(int folder, const std::string& name, EntryInfo& info) = 0;
  virtual int OpenAt(int folder, const std::string& name, OpenMode mode, int& file) = 0;
  virtual int InfoOf(int file, EntryInfo& info) = 0;
  // Reads up to size bytes at offset into buf; done tells how many (fewer
  // only at the end of the file).
  virtual int ReadAt(int file, uint64_t offset, char* buf, size_t size, size_t& done) = 0;
  // Writes all of data at offset, or fails.
  virtual int WriteAt(int file, uint64_t offset, const char* data, size_t size) = 0;
  virtual int SetMode(int file, uint32_t mode) = 0;
  // Makes the bytes written to file durable (a kill or a power cut keeps them).
  virtual int SyncData(int file) = 0;
  // Makes the names created, renamed and removed in folder durable.
  virtual int SyncFolder(int folder) = 0;
  // Gives the entry from the name to, in one step, replacing what had it.
  virtual int RenameAt(int folder, const std::string& from, const std::string& to) = 0;
  // Removes the entry name (a link itself, never what it points to).
  virtual int RemoveAt(int folder, const std::string& name) = 0;
  // The names of the folder's entries but "." and "..".
  virtual int ListNames(int folder, std::vector<std::string>& names) = 0;
  // Closes a folder or file handle.
  virtual void Close(int handle) = 0;

  // The user the program runs as.
  virtual uint32_t UserId() = 0;
  // The rights of a new file: 0666 less the umask.
  virtual uint32_t NewFileMode() = 0;
};

// The running system's file system.
FileSystem& PosixFileSystem();

// A handle closed when it goes out of scope.
class Handle {
 public:
  explicit Handle(FileSystem& fs) : fs_(fs) {}
  ~Handle() {
    if (h_ >= 0) fs_.Close(h_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  int& out() { return h_; }
  int get() const { return h_; }

 private:
  FileSystem& fs_;
  int h_ = -1;
};

}  // namespace chtets
