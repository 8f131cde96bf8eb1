/*
 * Each folder keeps two maps of names, live and durable, and each inode two copies of its bytes,
 * data and durable. Writes, renames and removals change the live side; SyncData carries over one
 * file's bytes and SyncFolder one folder's names, so the bytes of a new file outlive Crash only
 * after both. The calls that can fail ask Fault first and return its errno before they change any
 * file or name. Handles and entries share inodes, so an open file stays usable after its name is
 * replaced or removed.
 */
#include "fault_file_system.h"

#include <cerrno>
#include <cstring>

namespace chtets::testing {

// Adding a known path again changes its owner and writability but keeps its entries.
void FaultFileSystem::AddFolder(const std::string& path, uint32_t owner, bool writable) {
  Folder& f = folders_[path];
  f.owner = owner;
  f.writable = writable;
}

// The folder must have been added before, or at() throws. Bytes and name are set on both sides, so
// the file is there after a Crash without any sync.
void FaultFileSystem::AddFile(const std::string& folder, const std::string& name,
                              const std::string& bytes) {
  auto inode = std::make_shared<Inode>();
  inode->data = inode->durable = bytes;
  Folder& f = folders_.at(folder);
  f.live[name] = f.durable[name] = Entry{inode, {}};
}

void FaultFileSystem::AddLink(const std::string& folder, const std::string& name,
                              const std::string& target) {
  Folder& f = folders_.at(folder);
  // The null inode is what marks an entry as a link everywhere else.
  f.live[name] = f.durable[name] = Entry{nullptr, target};
}

// Names go back first, then the bytes of the files that still have one. A file created but not
// followed by SyncFolder vanishes; one whose folder was synced without SyncData comes back empty.
void FaultFileSystem::Crash() {
  for (auto& [path, f] : folders_) {
    f.live = f.durable;
    for (auto& [name, e] : f.live) {
      if (e.inode) e.inode->data = e.inode->durable;
    }
  }
  // Handle numbers go on rising, so a handle from before the cut gives EBADF and cannot meet a
  // newer file.
  handles_.clear();
}

// Like Live and Names, this does not go through Fault, so a test can look at any moment without
// shifting the call numbers.
std::string FaultFileSystem::Durable(const std::string& folder, const std::string& name) const {
  const Folder& f = folders_.at(folder);
  auto it = f.durable.find(name);
  if (it == f.durable.end()) return "<none>";
  return it->second.inode ? it->second.inode->durable : "<link>";
}

std::string FaultFileSystem::Live(const std::string& folder, const std::string& name) const {
  const Folder& f = folders_.at(folder);
  auto it = f.live.find(name);
  if (it == f.live.end()) return "<none>";
  return it->second.inode ? it->second.inode->data : "<link>";
}

std::vector<std::string> FaultFileSystem::Names(const std::string& folder) const {
  std::vector<std::string> names;
  for (const auto& [name, e] : folders_.at(folder).live) names.push_back(name);
  return names;
}

// A failed call is counted too. After StopAtCall(3) calls 0, 1 and 2 go ahead and all later ones
// give EIO; after FailCall(3, ENOSPC) only call 3 fails, and the caller's clean-up still works.
// The initial -1 matches no call.
int FaultFileSystem::Fault() {
  const int n = calls_++;
  if (stop_at_ >= 0 && n >= stop_at_) return EIO;
  return n == fail_at_ ? fail_error_ : 0;
}

FaultFileSystem::Folder* FaultFileSystem::FolderOf(int handle) {
  auto it = handles_.find(handle);
  if (it == handles_.end() || it->second.file) return nullptr;
  return &folders_.at(it->second.folder);
}

// Null for an unknown handle and also for a folder handle, whose file is null.
FaultFileSystem::Inode* FaultFileSystem::FileOf(int handle) {
  auto it = handles_.find(handle);
  return it == handles_.end() ? nullptr : it->second.file.get();
}

// Counts live names only: a file replaced by a rename frees its room at once, even while its old
// bytes are still the durable ones.
uint64_t FaultFileSystem::Used() const {
  uint64_t used = 0;
  for (const auto& [path, f] : folders_) {
    for (const auto& [name, e] : f.live) used += e.inode ? e.inode->data.size() : 0;
  }
  return used;
}

int FaultFileSystem::OpenFolder(const std::string& native, int& folder) {
  if (int e = Fault()) return e;
  if (folders_.count(native) == 0) return ENOENT;
  folder = next_handle_++;
  handles_[folder] = Open{native, nullptr};
  return 0;
}

int FaultFileSystem::InfoOfFolder(int folder, EntryInfo& info) {
  if (int e = Fault()) return e;
  Folder* f = FolderOf(folder);
  if (f == nullptr) return EBADF;
  info = EntryInfo{};
  info.owner = f->owner;
  info.mode = f->writable ? 0755 : 0555;
  return 0;
}

int FaultFileSystem::InfoAt(int folder, const std::string& name, EntryInfo& info) {
  if (int e = Fault()) return e;
  Folder* f = FolderOf(folder);
  if (f == nullptr) return EBADF;
  auto it = f->live.find(name);
  if (it == f->live.end()) return ENOENT;
  info = EntryInfo{};
  // The link itself is described, not its target, so its size and mode stay as EntryInfo{} leaves
  // them.
  info.link = !it->second.inode;
  info.regular = !info.link;
  if (it->second.inode) {
    info.size = it->second.inode->data.size();
    info.mode = it->second.inode->mode;
  }
  info.owner = user_;
  return 0;
}

// kCreateNew refuses any existing name, a link included, and the new name is live only until
// SyncFolder. Other modes open an existing file; a link gives ELOOP except with
// kReadFollowingLinks, which goes one step within the same folder, so a link to a link ends in
// ENOENT.
int FaultFileSystem::OpenAt(int folder, const std::string& name, OpenMode mode, int& file) {
  if (int e = Fault()) return e;
  Folder* f = FolderOf(folder);
  if (f == nullptr) return EBADF;
  auto it = f->live.find(name);
  std::shared_ptr<Inode> inode;
  if (mode == OpenMode::kCreateNew) {
    if (it != f->live.end()) return EEXIST;
    if (!f->writable) return EACCES;
    inode = std::make_shared<Inode>();
    f->live[name] = Entry{inode, {}};
  } else {
    if (it == f->live.end()) return ENOENT;
    inode = it->second.inode;
    if (!inode) {
      if (mode != OpenMode::kReadFollowingLinks) return ELOOP;
      auto target = f->live.find(it->second.target);
      if (target == f->live.end() || !target->second.inode) return ENOENT;
      inode = target->second.inode;
    }
  }
  file = next_handle_++;
  handles_[file] = Open{{}, inode};
  return 0;
}

int FaultFileSystem::InfoOf(int file, EntryInfo& info) {
  if (int e = Fault()) return e;
  Inode* i = FileOf(file);
  if (i == nullptr) return EBADF;
  info = EntryInfo{};
  info.regular = true;
  info.size = i->data.size();
  info.mode = i->mode;
  info.owner = user_;
  return 0;
}

int FaultFileSystem::ReadAt(int file, uint64_t offset, char* buf, size_t size, size_t& done) {
  done = 0;
  if (int e = Fault()) return e;
  Inode* i = FileOf(file);
  if (i == nullptr) return EBADF;
  // Keeps the subtraction below from wrapping around. Reading at or past the end succeeds with
  // done 0; of a 10-byte file, 5 bytes asked at offset 8 give 2.
  if (offset < i->data.size()) {
    done = std::min<uint64_t>(size, i->data.size() - offset);
    std::memcpy(buf, i->data.data() + offset, done);
  }
  return 0;
}

int FaultFileSystem::WriteAt(int file, uint64_t offset, const char* data, size_t size) {
  if (int e = Fault()) return e;
  Inode* i = FileOf(file);
  if (i == nullptr) return EBADF;
  const uint64_t end = offset + size;
  // Only growth needs room. With a capacity of 868 and one file of 768 bytes, overwriting it in
  // place passes, while writing a second copy of 768 is refused whole with ENOSPC.
  if (end > i->data.size() && Used() + (end - i->data.size()) > capacity_) return ENOSPC;
  // The gap past the old end reads as zeros: 3 bytes at offset 6 of a 4-byte file make it 9 long,
  // with bytes 4 and 5 zero. A write inside the file leaves its tail.
  if (end > i->data.size()) i->data.resize(end, '\0');
  i->data.replace(offset, size, data, size);
  return 0;
}

int FaultFileSystem::SetMode(int file, uint32_t mode) {
  if (int e = Fault()) return e;
  Inode* i = FileOf(file);
  if (i == nullptr) return EBADF;
  i->mode = mode;
  return 0;
}

int FaultFileSystem::SyncData(int file) {
  if (int e = Fault()) return e;
  Inode* i = FileOf(file);
  if (i == nullptr) return EBADF;
  i->durable = i->data;
  return 0;
}

int FaultFileSystem::SyncFolder(int folder) {
  if (int e = Fault()) return e;
  Folder* f = FolderOf(folder);
  if (f == nullptr) return EBADF;
  // Names only: a file without SyncData keeps its older durable bytes under the name made durable
  // here.
  f->durable = f->live;
  return 0;
}

int FaultFileSystem::RenameAt(int folder, const std::string& from, const std::string& to) {
  if (int e = Fault()) return e;
  Folder* f = FolderOf(folder);
  if (f == nullptr) return EBADF;
  if (!f->writable) return EACCES;
  auto it = f->live.find(from);
  if (it == f->live.end()) return ENOENT;
  // Copied before erase, which ends the iterator. An existing entry at the new name is replaced, a
  // link included, and its durable name stays until SyncFolder.
  Entry moved = it->second;
  f->live.erase(it);
  f->live[to] = moved;
  return 0;
}

int FaultFileSystem::RemoveAt(int folder, const std::string& name) {
  if (int e = Fault()) return e;
  Folder* f = FolderOf(folder);
  if (f == nullptr) return EBADF;
  if (!f->writable) return EACCES;
  return f->live.erase(name) == 1 ? 0 : ENOENT;
}

int FaultFileSystem::ListNames(int folder, std::vector<std::string>& names) {
  if (int e = Fault()) return e;
  Folder* f = FolderOf(folder);
  if (f == nullptr) return EBADF;
  // Cleared only after the checks, so a failed call leaves the caller's list as it was.
  names.clear();
  for (const auto& [name, e] : f->live) names.push_back(name);
  return 0;
}

// Not counted and never failing, so handles can be closed even after StopAtCall has cut off the
// rest.
void FaultFileSystem::Close(int handle) { handles_.erase(handle); }

}  // namespace chtets::testing
