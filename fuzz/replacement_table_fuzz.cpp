// The pronunciation table over any file, applied to any text: loading takes
// at most its pairs, and applying them always ends, within the longest speech
// text. The input is the table, then a NUL, then the text it is applied to.

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/reader_state.h"
#include "fuzz_support.h"
#include "speech/replacement_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t nul = input.find('\0');
  const std::string table = input.substr(0, nul);
  std::string text = nul == std::string::npos ? std::string(" a b c ") : input.substr(nul + 1);
  if (text.size() > chtets::kMaxSpeechLength) text.resize(chtets::kMaxSpeechLength);

  static chtets::ReaderState st;
  chtets::LoadReplacementTableFrom(st, chtets::fuzz::PutFile("Zamena.txt", table));
  FUZZ_CHECK(st.ReplaceCount >= 0 && st.ReplaceCount <= chtets::kMaxReplacements);
  chtets::ApplyReplacementTable(st, text);
  FUZZ_CHECK(text.size() <= chtets::kMaxSpeechLength);
  return 0;
}
