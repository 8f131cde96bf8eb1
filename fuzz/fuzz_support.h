#pragma once

// What the fuzz targets share: a folder of their own in memory for the files
// a reader under test must find on disk, and a check that stops the run.

#include <cstdio>
#include <cstdlib>
#include <string>

namespace chtets::fuzz {

// A folder made once per process, ending in '/'.
const std::string& ScratchFolder();

// Writes bytes to ScratchFolder() + name, replacing what was there; the
// CP1251 path of the file.
std::string PutFile(const std::string& name, const std::string& bytes);

// A property that must hold whatever the input: a finding when it does not.
#define FUZZ_CHECK(cond)                                                            \
  do {                                                                              \
    if (!(cond)) {                                                                  \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
      std::abort();                                                                 \
    }                                                                               \
  } while (0)

}  // namespace chtets::fuzz
