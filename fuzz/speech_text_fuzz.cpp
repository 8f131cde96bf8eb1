// The speech text of any page text, with the reading rules and as written:
// it is always made, the origins stay in step with it and in order inside
// the page, and the rules bring in nothing but Russian words.

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/reader_state.h"
#include "fuzz_support.h"
#include "speech/speak_page_text.h"

namespace {

void CheckOrigins(const chtets::SpeechText& s, size_t page_size) {
  FUZZ_CHECK(s.sent);
  FUZZ_CHECK(!s.text.empty());
  FUZZ_CHECK(s.origins.size() == s.text.size());
  for (size_t i = 0; i < s.origins.size(); ++i) {
    FUZZ_CHECK(s.origins[i] >= 0 && static_cast<size_t>(s.origins[i]) < page_size);
    if (i > 0) FUZZ_CHECK(s.origins[i] >= s.origins[i - 1]);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string page(reinterpret_cast<const char*>(data), size);
  static chtets::ReaderState st;
  st.AsWritten = chtets::kTrue;
  const chtets::SpeechText written = chtets::MakeSpeechText(st, page);
  CheckOrigins(written, page.size());
  st.AsWritten = chtets::kFalse;
  const chtets::SpeechText ruled = chtets::MakeSpeechText(st, page);
  CheckOrigins(ruled, page.size());
  // The rules add only Russian small letters and spaces to what the text
  // as written holds.
  bool in_written[256] = {};
  for (char c : written.text) in_written[static_cast<unsigned char>(c)] = true;
  for (char c : ruled.text) {
    const auto u = static_cast<unsigned char>(c);
    FUZZ_CHECK(in_written[u] || u == ' ' || u >= 0xE0 || u == 0xB8);
  }
  return 0;
}
