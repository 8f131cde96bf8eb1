// The link between the reader and the voice over any bytes from the socket:
// the line reader cuts them into lines (in chunks as the socket hands them
// over), every line parses or is refused, and what parses encodes back to a
// line that parses to the same message. Escaping any field and undoing it
// gives the field back.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "base/voice_link.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace link = chtets::link;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  const auto unescaped = link::UnescapeField(link::EscapeField(bytes));
  FUZZ_CHECK(unescaped && *unescaped == bytes);

  // The first byte sets the size of the chunks the socket delivers.
  const size_t chunk = size == 0 ? 1 : 1 + data[0] % 64;
  link::LineReader reader;
  std::vector<std::string> lines;
  for (size_t from = 0; from < bytes.size(); from += chunk) {
    if (!reader.Feed(bytes.substr(from, chunk), &lines)) break;
  }
  for (const std::string& line : lines) {
    FUZZ_CHECK(line.find('\n') == std::string::npos);
    const auto m = link::Parse(line);
    if (!m) continue;
    const std::string encoded = link::Encode(*m);
    FUZZ_CHECK(!encoded.empty() && encoded.back() == '\n');
    const auto again = link::Parse(encoded);
    FUZZ_CHECK(again && *again == *m);
  }
  return 0;
}
