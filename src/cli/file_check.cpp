#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cli/commands.h"
#include "base/files.h"
#include "speech/replacement_table.h"

namespace chtets::cli {

int PrintJson(const std::string& json) {
  std::fwrite(json.data(), 1, json.size(), stdout);
  std::fputc('\n', stdout);
  return 0;
}

int FileError(const std::string& path, const std::string& reason) {
  std::fprintf(stderr, "chtets-cli: %s: %s\n", path.c_str(), reason.c_str());
  return 1;
}

bool CheckReadable(const std::string& path) {
  // Paths on the command line are the system's own (UTF-8); the reader
  // holds them in CP1251, so check the file the reader will open. Opened
  // without blocking, so that a pipe of that name cannot hang the check.
  const std::string native = NativePath(ReaderPath(path));
  const int fd = ::open(native.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    FileError(path, std::strerror(errno));
    return false;
  }
  struct stat st {};
  const bool known = ::fstat(fd, &st) == 0;
  ::close(fd);
  if (known && S_ISREG(st.st_mode)) return true;
  FileError(path, !known ? "cannot be examined" : S_ISDIR(st.st_mode) ? "is a folder"
                                                                      : "not an ordinary file");
  return false;
}

bool ReadArgumentFile(const std::string& path, std::string& bytes) {
  if (!CheckReadable(path)) return false;
  if (ReadWholeFile(ReaderPath(path), bytes)) return true;
  FileError(path, "cannot be read");
  return false;
}

bool ApplyReplacementsOption(const Args& args, ReaderState& st) {
  auto zamena = args.values.find("--replacements");
  if (zamena == args.values.end()) return true;
  if (!CheckReadable(zamena->second)) return false;
  LoadReplacementTableFrom(st, ReaderPath(zamena->second));
  return true;
}

}  // namespace chtets::cli
