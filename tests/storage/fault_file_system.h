#pragma once

// A file system in memory for the save tests: it keeps apart what was
// written and what was made durable, can fail any call, can stop as a killed
// program or a power cut would, and tells what reached the disk.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/file_system.h"

namespace chtets::testing {

class FaultFileSystem final : public FileSystem {
 public:
  // A folder whose names and files are all durable.
  void AddFolder(const std::string& path, uint32_t owner, bool writable = true);
  // A durable file (or a symbolic link to target, a name in the same folder).
  void AddFile(const std::string& folder, const std::string& name, const std::string& bytes);
  void AddLink(const std::string& folder, const std::string& name, const std::string& target);

  // The call numbered n (from 0, counting every call) fails with error.
  void FailCall(int n, int error) { fail_at_ = n, fail_error_ = error; }
  // Every call from the one numbered n on fails (EIO), as for a program
  // killed there: nothing more reaches the file system.
  void StopAtCall(int n) { stop_at_ = n; }
  // Files may hold at most this many bytes in all (ENOSPC past it).
  void SetCapacity(uint64_t bytes) { capacity_ = bytes; }
  int calls() const { return calls_; }

  // A power cut: every name and byte not made durable is lost.
  void Crash();
  // The durable bytes of folder/name ("<none>" when no durable entry has the
  // name, "<link>" for a link): what a power cut now would leave.
  std::string Durable(const std::string& folder, const std::string& name) const;
  // The bytes as the program sees them now ("<none>" when missing).
  std::string Live(const std::string& folder, const std::string& name) const;
  // The names in the folder now.
  std::vector<std::string> Names(const std::string& folder) const;

  int OpenFolder(const std::string& native, int& folder) override;
  int InfoOfFolder(int folder, EntryInfo& info) override;
  int InfoAt(int folder, const std::string& name, EntryInfo& info) override;
  int OpenAt(int folder, const std::string& name, OpenMode mode, int& file) override;
  int InfoOf(int file, EntryInfo& info) override;
  int ReadAt(int file, uint64_t offset, char* buf, size_t size, size_t& done) override;
  int WriteAt(int file, uint64_t offset, const char* data, size_t size) override;
  int SetMode(int file, uint32_t mode) override;
  int SyncData(int file) override;
  int SyncFolder(int folder) override;
  int RenameAt(int folder, const std::string& from, const std::string& to) override;
  int RemoveAt(int folder, const std::string& name) override;
  int ListNames(int folder, std::vector<std::string>& names) override;
  void Close(int handle) override;
  uint32_t UserId() override { return user_; }
  uint32_t NewFileMode() override { return 0644; }

  void SetUser(uint32_t user) { user_ = user; }

 private:
  struct Inode {
    std::string data, durable;
    uint32_t mode = 0644;
  };
  struct Entry {
    std::shared_ptr<Inode> inode;  // null for a link
    std::string target;            // of a link
  };
  struct Folder {
    std::map<std::string, Entry> live, durable;
    uint32_t owner = 0;
    bool writable = true;
  };
  struct Open {
    std::string folder;           // a folder handle
    std::shared_ptr<Inode> file;  // a file handle
  };

  // The fault of this call, if any; counts the call.
  int Fault();
  Folder* FolderOf(int handle);
  Inode* FileOf(int handle);
  uint64_t Used() const;

  std::map<std::string, Folder> folders_;
  std::map<int, Open> handles_;
  int next_handle_ = 3;
  int calls_ = 0;
  int fail_at_ = -1, fail_error_ = 0;
  int stop_at_ = -1;
  uint64_t capacity_ = UINT64_MAX;
  uint32_t user_ = 1000;
};

}  // namespace chtets::testing
