// The UTF-8 conversion a piece at a time, as a book is read, against the same
// text converted whole: the first byte chooses the piece's size, the rest is
// the text. The CP1251 text and its CRs must come out the same wherever the
// pieces cut it, and a head said to look like UTF-8 must keep looking so
// with the rest of the text after it.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/cp1251.h"
#include "base/line_ends.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t piece = size_t{data[0]} + 1;
  const std::string utf8(reinterpret_cast<const char*>(data + 1), size - 1);

  std::string whole = utf8;
  chtets::LineEnds whole_ends;
  whole_ends.limit = 1 << 20;
  chtets::Utf8ToCp1251InPlace(whole, 0, &whole_ends);

  chtets::LineEnds ends;
  ends.limit = 1 << 20;
  std::string head = utf8.substr(0, piece);
  head.reserve(utf8.size() + chtets::Utf8PieceConverter::kRoom);
  chtets::Utf8PieceConverter converter(std::move(head), &ends, 0, piece);
  size_t at = std::min(piece, utf8.size());
  for (bool last = false; !last;) {
    const size_t n = std::min(piece, utf8.size() - at);
    std::copy_n(utf8.data() + at, n, converter.Room());
    at += n;
    last = n < piece;
    converter.Convert(n, last);
  }
  const std::string pieces = converter.Take();
  FUZZ_CHECK(pieces == whole);
  FUZZ_CHECK(ends.crs == whole_ends.crs);

  for (size_t cut : {piece, utf8.size() / 2}) {
    const std::string_view text(utf8);
    if (chtets::HeadLooksLikeUtf8(text.substr(0, cut))) FUZZ_CHECK(chtets::LooksLikeUtf8(text));
  }
  return 0;
}
