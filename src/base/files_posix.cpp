#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <memory>

#include "base/cp1251.h"
#include "base/file_saving.h"
#include "base/files.h"
#include "base/paths.h"

namespace chtets {
namespace {

// A descriptor closed when it goes out of scope.
class ScopedFd {
 public:
  explicit ScopedFd(int fd) : fd_(fd) {}
  ScopedFd(const ScopedFd&) = delete;
  ScopedFd& operator=(const ScopedFd&) = delete;
  ~ScopedFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }

 private:
  int fd_;
};

// Opens native with flags, or gives -1 unless it is an ordinary file.
// O_NONBLOCK keeps a pipe that carries the name from hanging the open; it
// changes nothing for ordinary files.
int OpenOrdinary(const std::string& native, int flags) {
  int fd = ::open(native.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd < 0) return -1;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Reads up to size bytes at offset; false on a read error.
bool ReadUpTo(int fd, int64_t offset, size_t size, std::string& bytes) {
  bytes.resize(size);
  size_t done = 0;
  while (done < size) {
    ssize_t n = ::pread(fd, bytes.data() + done, size - done, offset + done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      bytes.clear();
      return false;
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  bytes.resize(done);
  return true;
}

bool Exists(const std::string& native) {
  struct stat st;
  return ::lstat(native.c_str(), &st) == 0;
}

bool IsRegular(const std::string& native) {
  struct stat st;
  return ::stat(native.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string Folded(const std::string& cp1251) {
  std::string s = cp1251;
  LowerCp1251InPlace(s);
  return s;
}

// Calls visit with the native name of every entry of folder but "." and
// "..", until visit returns false.
void ForEachEntry(const std::string& native_folder,
                  const std::function<bool(const std::string&)>& visit) {
  std::unique_ptr<DIR, int (*)(DIR*)> dir(
      ::opendir(native_folder.empty() ? "." : native_folder.c_str()), ::closedir);
  if (!dir) return;
  while (dirent* e = ::readdir(dir.get())) {
    std::string entry = e->d_name;
    if (entry == "." || entry == "..") continue;
    if (!visit(entry)) return;
  }
}

// The entry of folder whose name equals name without regard to case.
std::string FindInFolder(const std::string& folder, const std::string& name) {
  const std::string wanted = Folded(ReaderPath(name));
  std::string found;
  ForEachEntry(folder, [&](const std::string& entry) {
    if (Folded(ReaderPath(entry)) != wanted) return true;
    found = entry;
    return false;
  });
  return found;
}

// Both sides already folded. '*' matches any run, '?' any one character.
bool MatchesPattern(const std::string& name, const std::string& pattern) {
  size_t n = 0, p = 0;
  size_t star = std::string::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (star != std::string::npos) {
      // Let the last star swallow one more character and try again.
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool IsHiddenName(const std::string& name) { return !name.empty() && name[0] == '.'; }

}  // namespace

std::string NativePath(const std::string& path) {
  std::string native = NativeName(path);
  if (native.empty() || Exists(native)) return native;
  // Walk the parts, fixing the case of each that is not there as written.
  std::string done;
  size_t start = 0;
  if (native[0] == '/') {
    done = "/";
    start = 1;
  }
  while (start <= native.size()) {
    size_t slash = native.find('/', start);
    std::string part =
        native.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (!part.empty()) {
      std::string candidate = done + part;
      if (!Exists(candidate)) {
        std::string found = FindInFolder(done, part);
        if (!found.empty()) candidate = done + found;
      }
      done = candidate;
    }
    if (slash == std::string::npos) break;
    done += '/';
    start = slash + 1;
  }
  return done;
}

FileReader::FileReader(const std::string& path) {
  fd_ = OpenOrdinary(NativePath(path), O_RDONLY);
  struct stat st;
  if (fd_ >= 0 && ::fstat(fd_, &st) == 0) {
    size_ = static_cast<size_t>(st.st_size);
  } else if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

FileReader::~FileReader() {
  if (fd_ >= 0) ::close(fd_);
}

ptrdiff_t FileReader::Read(char* buf, size_t capacity) {
  size_t done = 0;
  while (done < capacity) {
    const ssize_t n = ::read(fd_, buf + done, capacity - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  read_ += done;
  return static_cast<ptrdiff_t>(done);
}

bool FileReader::ReadRest(std::string& bytes) {
  // Straight into the string, made ready a piece at a time so that the
  // piece is still in the cache when the read fills it, and with a byte to
  // spare, so that the read which finds the end has room.
  constexpr size_t kPiece = 1 << 17;
  size_t done = bytes.size();
  bytes.reserve(done + (size_ > read_ ? size_ - read_ : 0) + 1);
  while (true) {
    const size_t room = bytes.capacity() > done ? bytes.capacity() - done : kPiece;
    bytes.resize(done + std::min(room, kPiece));
    const ssize_t n = ::read(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      bytes.resize(done);
      return n == 0;
    }
    done += static_cast<size_t>(n);
  }
}

bool ReadWholeFile(const std::string& path, std::string& bytes) {
  FileReader file(path);
  if (!file.is_open()) return false;
  bytes.clear();
  return file.ReadRest(bytes);
}

FileStatus WriteWholeFile(const std::string& path, const std::string& bytes) {
  const std::string native = NativePath(path);
  if (native.empty()) return {EINVAL};
  return {SaveFileIn(PosixFileSystem(), FolderOf(native), NameOf(native), bytes)};
}

bool ReadFileAt(const std::string& path, int64_t offset, size_t size, std::string& bytes) {
  bytes.clear();
  if (offset < 0) return false;
  const std::string native = NativePath(path);
  return ReadFileIn(PosixFileSystem(), FolderOf(native), NameOf(native),
                    static_cast<uint64_t>(offset), size, true, bytes) == 0;
}

bool ReadFileStart(const std::string& path, size_t size, std::string& bytes) {
  const std::string native = NativePath(path);
  return ReadFileIn(PosixFileSystem(), FolderOf(native), NameOf(native), 0, size, false, bytes) ==
         0;
}

FileStatus WriteFileAt(const std::string& path, int64_t offset, const std::string& bytes) {
  if (offset < 0) return {EINVAL};
  const std::string native = NativePath(path);
  std::string file;
  if (Exists(native)) {
    // What lies around the bytes written stays; a file that cannot be read
    // whole cannot be replaced whole either.
    ScopedFd fd(OpenOrdinary(native, O_RDONLY | O_NOFOLLOW));
    struct stat st;
    if (!fd.valid()) return {errno == 0 ? EINVAL : errno};
    if (::fstat(fd.get(), &st) != 0 ||
        !ReadUpTo(fd.get(), 0, static_cast<size_t>(st.st_size), file)) {
      return {EIO};
    }
  }
  const size_t at = static_cast<size_t>(offset);
  if (file.size() < at + bytes.size()) file.resize(at + bytes.size(), '\0');
  file.replace(at, bytes.size(), bytes);
  return {SaveFileIn(PosixFileSystem(), FolderOf(native), NameOf(native), file)};
}

void RemoveStaleSaveFiles(const std::string& folder) {
  RemoveStaleSaveTemps(PosixFileSystem(), NativePath(folder));
}

FileStatus RemoveFile(const std::string& path) {
  const std::string native = NativePath(path);
  return {RemoveFileIn(PosixFileSystem(), FolderOf(native), NameOf(native))};
}

std::vector<std::string> ListFiles(const std::string& folder, const std::string& pattern) {
  std::vector<std::string> names;
  if (folder.empty()) return names;
  const std::string native_folder = NativePath(folder);
  const std::string wanted = Folded(pattern);
  ForEachEntry(native_folder, [&](const std::string& entry) {
    std::string name = ReaderPath(entry);
    if (MatchesPattern(Folded(name), wanted) && IsRegular(JoinPath(native_folder, entry))) {
      names.push_back(name);
    }
    return true;
  });
  return names;
}

bool IsOrdinaryFile(const std::string& path) {
  const std::string folder = FolderOf(path);
  const std::string name = NameOf(path);
  if (name.empty() || IsHiddenName(name)) return false;
  const std::string native_folder = NativePath(folder);
  const std::string as_written = JoinPath(native_folder, NativeName(name));
  if (IsRegular(as_written)) return true;
  // Another entry may carry the name in other letters, and more than one
  // may: any ordinary file among them counts.
  const std::string wanted = Folded(name);
  bool found = false;
  ForEachEntry(native_folder, [&](const std::string& entry) {
    found = Folded(ReaderPath(entry)) == wanted && IsRegular(JoinPath(native_folder, entry));
    return !found;
  });
  return found;
}

void SetHiddenAttribute(const std::string& /*path*/, bool /*hidden*/) {}

}  // namespace chtets
