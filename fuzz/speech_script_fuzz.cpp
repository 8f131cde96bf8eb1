// The voice's brace commands over any clipboard text: every step keeps the
// promises the engines rely on.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_support.h"
#include "voice/speech_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using chtets::voice::SpeechStep;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const SpeechStep& step : chtets::voice::ParseSpeechScript(text)) {
    if (step.kind == SpeechStep::kPause) {
      FUZZ_CHECK(step.tenths > 0);
      continue;
    }
    FUZZ_CHECK(!step.text.empty());
    FUZZ_CHECK(step.text.size() <= chtets::voice::kMaxPieceBytes);
    FUZZ_CHECK(step.text.front() != ' ' && step.text.back() != ' ');
  }
  return 0;
}
