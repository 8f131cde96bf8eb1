// The bookmarks file over any bytes: decoding gives only bookmarks the reader
// can go to (sorted, each place once, numbers in range), and writing them
// reads back the same.

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/line_store.h"
#include "fuzz_support.h"
#include "storage/bookmark_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string file(reinterpret_cast<const char*>(data), size);
  const chtets::Bookmarks marks = chtets::DecodeBookmarks(file);
  FUZZ_CHECK(marks.size() <= chtets::kMaxBookmarks);
  for (size_t i = 0; i < marks.size(); ++i) {
    const chtets::Bookmark& m = marks[i];
    FUZZ_CHECK(m.line >= 1 && m.line <= chtets::kMaxLineIndex);
    FUZZ_CHECK(m.character >= 0 && m.character <= INT16_MAX);
    FUZZ_CHECK(m.share >= 0 && m.share <= 100);
    if (i > 0) {
      const chtets::Bookmark& b = marks[i - 1];
      FUZZ_CHECK(b.line < m.line || (b.line == m.line && b.character < m.character));
    }
  }
  const chtets::Bookmarks again = chtets::DecodeBookmarks(chtets::EncodeBookmarks(marks));
  FUZZ_CHECK(again.size() == marks.size());
  for (size_t i = 0; i < marks.size(); ++i) {
    FUZZ_CHECK(again[i].line == marks[i].line && again[i].character == marks[i].character &&
               again[i].share == marks[i].share);
  }
  return 0;
}
