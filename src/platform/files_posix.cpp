/*
 * Turns the reader's CP1251 paths into names on disk and moves whole files through them.
 * NativePath keeps a path that exists as written; otherwise it walks the parts from the left, and
 * FindInFolder lists a folder to find an entry differing only in case. ReadWholeFile and
 * WriteWholeFile open whatever NativePath returns, so both reach the same file for the same
 * spelling.
 */
#include <dirent.h>
#include <sys/stat.h>

#include <cstdio>
#include <memory>

#include "core/cp1251.h"
#include "platform/files.h"

namespace chtets {
namespace {

// lstat does not follow links, so a link whose target is gone still counts as present and keeps
// its spelling.
bool Exists(const std::string& native) {
  struct stat st;
  return ::lstat(native.c_str(), &st) == 0;
}

std::string Folded(const std::string& cp1251) {
  std::string s = cp1251;
  LowerCp1251InPlace(s);
  return s;
}

// The entry of folder whose name equals name without regard to case.
std::string FindInFolder(const std::string& folder, const std::string& name) {
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.empty() ? "." : folder.c_str()),
                                          ::closedir);
  if (!dir) return {};
  const std::string wanted = Folded(Utf8ToCp1251(name));
  while (dirent* e = ::readdir(dir.get())) {
    std::string entry = e->d_name;
    if (entry == "." || entry == "..") continue;
    if (Folded(Utf8ToCp1251(entry)) == wanted) return entry;
  }
  return {};
}

}  // namespace

std::string NativePath(const std::string& path) {
  std::string native = Cp1251ToUtf8(path);
  if (native.empty() || Exists(native)) return native;
  // Walk the parts, fixing the case of each that is not there as written.
  std::string done;
  size_t start = 0;
  if (native[0] == '/') {
    done = "/";
    start = 1;
  }
  // With Books/war.sp on disk, "books/WAR.SP" leaves done as "Books/" after the first turn and
  // "Books/war.sp" after the second. An empty done, at the first part of a relative path, makes
  // FindInFolder list the current folder.
  while (start <= native.size()) {
    size_t slash = native.find('/', start);
    std::string part = native.substr(start, slash == std::string::npos ? std::string::npos
                                                                         : slash - start);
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

std::string ReaderPath(const std::string& native) { return Utf8ToCp1251(native); }

bool ReadWholeFile(const std::string& path, std::string& bytes) {
  std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(NativePath(path).c_str(), "rb"), std::fclose);
  if (!f) return false;
  struct stat st;
  // A folder can be opened for reading too, so anything but a regular file is refused here, before
  // bytes is cleared.
  if (::fstat(::fileno(f.get()), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  bytes.clear();
  char buf[1 << 16];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f.get())) > 0) bytes.append(buf, n);
  return !std::ferror(f.get());
}

bool WriteWholeFile(const std::string& path, const std::string& bytes) {
  std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(NativePath(path).c_str(), "wb"), std::fclose);
  if (!f) return false;
  if (std::fwrite(bytes.data(), 1, bytes.size(), f.get()) != bytes.size()) return false;
  // Buffered bytes may fail only when flushed, and the result of the closing fclose is not seen.
  return std::fflush(f.get()) == 0;
}

}  // namespace chtets
