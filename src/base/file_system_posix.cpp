/*
 * Carries out the FileSystem calls on POSIX descriptors, with no state of its own beyond what the
 * kernel holds. A folder opened first anchors the later *at calls, so names are resolved in that
 * folder even if its path changes meanwhile. Failures come back as errno values, and the read and
 * write loops hide short transfers and interrupted calls from their callers.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/file_system.h"

namespace chtets {
namespace {

// Falls back to EIO so that a failed call can't come back as 0, which callers take for success.
int Errno() { return errno != 0 ? errno : EIO; }

// The type and the rights share st_mode: 0100644 gives regular true and mode 0644.
void Fill(const struct stat& st, EntryInfo& info) {
  info.regular = S_ISREG(st.st_mode);
  info.link = S_ISLNK(st.st_mode);
  info.size = static_cast<uint64_t>(st.st_size);
  info.mode = st.st_mode & 07777;
  info.owner = st.st_uid;
}

class Posix final : public FileSystem {
 public:
  int OpenFolder(const std::string& native, int& folder) override {
    folder = ::open(native.empty() ? "." : native.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return folder >= 0 ? 0 : Errno();
  }

  int InfoOfFolder(int folder, EntryInfo& info) override { return InfoOf(folder, info); }

  int InfoAt(int folder, const std::string& name, EntryInfo& info) override {
    struct stat st;
    if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return Errno();
    Fill(st, info);
    return 0;
  }

  int OpenAt(int folder, const std::string& name, OpenMode mode, int& file) override {
    // O_NONBLOCK keeps a pipe that carries the name from hanging the open;
    // it changes nothing for ordinary files.
    int flags = O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW;
    switch (mode) {
      case OpenMode::kRead: flags |= O_RDONLY; break;
      case OpenMode::kReadFollowingLinks: flags = (flags & ~O_NOFOLLOW) | O_RDONLY; break;
      case OpenMode::kWriteExisting: flags |= O_WRONLY; break;
      case OpenMode::kCreateNew: flags |= O_RDWR | O_CREAT | O_EXCL; break;
    }
    // A new file starts with at most 0600, so others cannot open it before SetMode gives it its
    // final rights.
    file = ::openat(folder, name.c_str(), flags, 0600);
    if (file < 0) return Errno();
    struct stat st;
    // The type is checked on the descriptor, not the name, so the entry cannot be swapped between
    // check and open.
    if (::fstat(file, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(file);
      // Handle closes any number that is not negative; left as it was, the closed descriptor would
      // be closed twice.
      file = -1;
      return EINVAL;
    }
    return 0;
  }

  int InfoOf(int file, EntryInfo& info) override {
    struct stat st;
    if (::fstat(file, &st) != 0) return Errno();
    Fill(st, info);
    return 0;
  }

  int ReadAt(int file, uint64_t offset, char* buf, size_t size, size_t& done) override {
    done = 0;
    while (done < size) {
      // One pread may give less than asked: for 10 bytes at offset 100, after 4 arrive the next
      // asks for 6 at 104.
      const ssize_t n = ::pread(file, buf + done, size - done, static_cast<off_t>(offset + done));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return Errno();
      if (n == 0) break;
      done += static_cast<size_t>(n);
    }
    return 0;
  }

  int WriteAt(int file, uint64_t offset, const char* data, size_t size) override {
    size_t done = 0;
    while (done < size) {
      const ssize_t n = ::pwrite(file, data + done, size - done, static_cast<off_t>(offset + done));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return Errno();
      // No progress without an error would otherwise loop forever.
      if (n == 0) return EIO;
      done += static_cast<size_t>(n);
    }
    return 0;
  }

  int SetMode(int file, uint32_t mode) override {
    return ::fchmod(file, static_cast<mode_t>(mode)) == 0 ? 0 : Errno();
  }

  int SyncData(int file) override {
    // A file system that cannot sync (EINVAL) has nothing more to make durable.
    return ::fdatasync(file) == 0 || errno == EINVAL ? 0 : Errno();
  }

  int SyncFolder(int folder) override {
    return ::fsync(folder) == 0 || errno == EINVAL ? 0 : Errno();
  }

  int RenameAt(int folder, const std::string& from, const std::string& to) override {
    return ::renameat(folder, from.c_str(), folder, to.c_str()) == 0 ? 0 : Errno();
  }

  // With flags 0, unlinkat refuses a folder.
  int RemoveAt(int folder, const std::string& name) override {
    return ::unlinkat(folder, name.c_str(), 0) == 0 ? 0 : Errno();
  }

  int ListNames(int folder, std::vector<std::string>& names) override {
    names.clear();
    // fdopendir takes the descriptor it is given: it gets a copy.
    const int copy = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Opened anew rather than duplicated, the copy has its own read position, so each listing
    // starts at the first entry.
    if (copy < 0) return Errno();
    DIR* dir = ::fdopendir(copy);
    if (dir == nullptr) {
      // Taken before close, which may change errno.
      const int error = Errno();
      ::close(copy);
      return error;
    }
    while (dirent* e = ::readdir(dir)) {
      const std::string name = e->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
    return 0;
  }

  void Close(int handle) override { ::close(handle); }

  uint32_t UserId() override { return ::geteuid(); }

  uint32_t NewFileMode() override {
    // The umask can only be read by setting it, so it is put back at once; 022 gives 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
  }
};

}  // namespace

FileSystem& PosixFileSystem() {
  static Posix posix;
  return posix;
}

}  // namespace chtets
