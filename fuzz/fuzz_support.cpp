/*
 * Puts fuzz inputs on disk in a folder created on first use, aborting when the folder or a file
 * cannot be written.
 */
#include "fuzz_support.h"

#include <stdlib.h>
#include <unistd.h>

#include "base/files.h"

namespace chtets::fuzz {

const std::string& ScratchFolder() {
  static const std::string folder = [] {
    // /dev/shm keeps the many small writes off the disk.
    char name[] = "/dev/shm/chtets-fuzz-XXXXXX";
    // mkdtemp overwrites the X's in place, so name must be a writable array.
    if (::mkdtemp(name) == nullptr) std::abort();
    return ReaderPath(name) + "/";
  }();
  return folder;
}

std::string PutFile(const std::string& name, const std::string& bytes) {
  const std::string path = ScratchFolder() + name;
  if (!WriteWholeFile(path, bytes)) std::abort();
  return path;
}

}  // namespace chtets::fuzz
