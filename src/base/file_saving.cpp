#include "base/file_saving.h"

#include <cerrno>
#include <random>

namespace chtets {
namespace {

constexpr const char* kTempMark = ".new-";
constexpr size_t kTempSuffix = 6;
constexpr const char kTempLetters[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// A folder no other user can have put a name in: the user's own, or the
// system's (root's) that no one else may write in.
int OpenOwnFolder(FileSystem& fs, const std::string& folder, Handle& handle) {
  if (int e = fs.OpenFolder(folder, handle.out())) return e;
  EntryInfo info;
  if (int e = fs.InfoOfFolder(handle.get(), info)) return e;
  if (info.owner == fs.UserId()) return 0;
  return info.owner == 0 && (info.mode & 022) == 0 ? 0 : EPERM;
}

// The entry name, when it is an ordinary file or missing (exists false).
int OrdinaryOrMissing(FileSystem& fs, int folder, const std::string& name, bool& exists,
                      EntryInfo& info) {
  const int e = fs.InfoAt(folder, name, info);
  exists = e == 0;
  if (e != 0) return e == ENOENT ? 0 : e;
  if (info.link) return ELOOP;
  return info.regular ? 0 : EINVAL;
}

std::string TempName(const std::string& name) {
  static std::mt19937 random{std::random_device{}()};
  std::string temp = "." + name + kTempMark;
  std::uniform_int_distribution<size_t> pick(0, sizeof(kTempLetters) - 2);
  for (size_t i = 0; i < kTempSuffix; ++i) temp += kTempLetters[pick(random)];
  return temp;
}

int CreateTemp(FileSystem& fs, int folder, const std::string& name, std::string& temp,
               Handle& file) {
  int e = EEXIST;
  for (int tries = 0; tries < 100 && e == EEXIST; ++tries) {
    temp = TempName(name);
    e = fs.OpenAt(folder, temp, OpenMode::kCreateNew, file.out());
  }
  return e;
}

// Overwrites the file in place, for a folder that takes no new file or a
// disk with no room for a second copy; the bytes made durable.
int OverwriteInPlace(FileSystem& fs, int folder, const std::string& name,
                     const std::string& bytes) {
  Handle file(fs);
  if (int e = fs.OpenAt(folder, name, OpenMode::kWriteExisting, file.out())) return e;
  if (int e = fs.WriteAt(file.get(), 0, bytes.data(), bytes.size())) return e;
  return fs.SyncData(file.get());
}

bool NoRoom(int e) { return e == ENOSPC || e == EDQUOT; }

// The folder takes no new file: no right to add a name, or no room for one.
bool TakesNoNewFile(int e) { return e == EACCES || e == EPERM || e == EROFS || NoRoom(e); }

}  // namespace

int SaveFileIn(FileSystem& fs, const std::string& folder, const std::string& name,
               const std::string& bytes) {
  if (name.empty()) return EINVAL;
  Handle dir(fs);
  if (int e = OpenOwnFolder(fs, folder, dir)) return e;
  bool exists = false;
  EntryInfo old;
  if (int e = OrdinaryOrMissing(fs, dir.get(), name, exists, old)) return e;

  std::string temp;
  Handle file(fs);
  if (int e = CreateTemp(fs, dir.get(), name, temp, file)) {
    // Fewer bytes written over the old would leave its tail behind them.
    if (!TakesNoNewFile(e) || !exists || bytes.size() < old.size) return e;
    return OverwriteInPlace(fs, dir.get(), name, bytes);
  }
  int e = fs.WriteAt(file.get(), 0, bytes.data(), bytes.size());
  if (e == 0) e = fs.SetMode(file.get(), exists ? old.mode : fs.NewFileMode());
  // The bytes reach the disk before the name does, or a crash could leave
  // the name on an empty file.
  if (e == 0) e = fs.SyncData(file.get());
  if (e == 0) e = fs.RenameAt(dir.get(), temp, name);
  if (e != 0) {
    fs.RemoveAt(dir.get(), temp);
    if (NoRoom(e) && exists && bytes.size() == old.size) {
      return OverwriteInPlace(fs, dir.get(), name, bytes);
    }
    return e;
  }
  // Until the folder reaches the disk, a crash could bring the old file back.
  return fs.SyncFolder(dir.get());
}

int ReadFileIn(FileSystem& fs, const std::string& folder, const std::string& name,
               uint64_t offset, size_t size, bool create, std::string& bytes) {
  bytes.clear();
  Handle dir(fs);
  if (int e = fs.OpenFolder(folder, dir.out())) return e;
  Handle file(fs);
  int e = fs.OpenAt(dir.get(), name, OpenMode::kReadFollowingLinks, file.out());
  if (e == ENOENT && create) {
    EntryInfo info;
    // A dangling link is an entry too: nothing is made through it.
    if (fs.InfoAt(dir.get(), name, info) != ENOENT) return ENOENT;
    Handle own(fs);
    if (int e2 = OpenOwnFolder(fs, folder, own)) return e2;
    Handle made(fs);
    if (int e2 = fs.OpenAt(own.get(), name, OpenMode::kCreateNew, made.out())) return e2;
    fs.SetMode(made.get(), fs.NewFileMode());
    fs.SyncFolder(own.get());
    return 0;
  }
  if (e != 0) return e;
  bytes.resize(size);
  size_t done = 0;
  e = fs.ReadAt(file.get(), offset, bytes.data(), size, done);
  bytes.resize(e == 0 ? done : 0);
  return e;
}

int RemoveFileIn(FileSystem& fs, const std::string& folder, const std::string& name) {
  Handle dir(fs);
  if (int e = OpenOwnFolder(fs, folder, dir)) return e;
  bool exists = false;
  EntryInfo info;
  if (int e = OrdinaryOrMissing(fs, dir.get(), name, exists, info)) return e;
  if (!exists) return ENOENT;
  return fs.RemoveAt(dir.get(), name);
}

bool IsSaveTempOf(const std::string& name, const std::string& saved_name) {
  const std::string head = "." + saved_name + kTempMark;
  return name.size() == head.size() + kTempSuffix && name.compare(0, head.size(), head) == 0 &&
         name.find_first_not_of(kTempLetters, head.size()) == std::string::npos;
}

int RemoveStaleSaveTemps(FileSystem& fs, const std::string& folder) {
  Handle dir(fs);
  if (OpenOwnFolder(fs, folder, dir) != 0) return 0;
  std::vector<std::string> names;
  if (fs.ListNames(dir.get(), names) != 0) return 0;
  int removed = 0;
  const size_t mark = std::string(kTempMark).size();
  for (const std::string& n : names) {
    // ".<name>.new-XXXXXX" for some name of at least one character.
    if (n.size() < 1 + 1 + mark + kTempSuffix || n[0] != '.') continue;
    const std::string saved = n.substr(1, n.size() - 1 - mark - kTempSuffix);
    if (!IsSaveTempOf(n, saved)) continue;
    EntryInfo info;
    if (fs.InfoAt(dir.get(), n, info) != 0 || !info.regular) continue;
    if (fs.RemoveAt(dir.get(), n) == 0) ++removed;
  }
  return removed;
}

}  // namespace chtets
