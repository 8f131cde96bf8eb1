#pragma once

#include <libspeechd.h>

#include <memory>
#include <string>

#include "voice/espeak_synth.h"
#include "voice/speech_engine.h"

namespace chtets::voice {

// The rate asked of speech-dispatcher, on its scale of -100 to 100: the value
// at which its espeak-ng module, the one a desktop has unless the listener
// chose another, speaks at kEspeakWordsPerMinute. That module maps 0 to 170
// words per minute and 100 to 449 in a straight line (its default
// EspeakNormalRate and EspeakMaxRate). Left at the service's default rate the
// voice would be twice as slow as the reader's timing expects, and every page
// would be cut off by the next.
inline constexpr int kSpeechdNormalWordsPerMinute = 170;
inline constexpr int kSpeechdMaxWordsPerMinute = 449;
inline constexpr int kSpeechdRate = (kEspeakWordsPerMinute - kSpeechdNormalWordsPerMinute) * 100 /
                                    (kSpeechdMaxWordsPerMinute - kSpeechdNormalWordsPerMinute);

// The desktop's speech service, through libspeechd: Russian, at kSpeechdRate,
// in whatever voice and synthesis module the listener has chosen in its
// settings.
class SpeechdEngine : public SpeechEngine {
 public:
  // Connects to speech-dispatcher, starting it when it is installed but not
  // running. On failure returns null and says why in *error. At most one
  // SpeechdEngine exists at a time: libspeechd reports to a callback that
  // carries no context.
  static std::unique_ptr<SpeechdEngine> Open(PieceDone done, std::string* error);

  SpeechdEngine(const SpeechdEngine&) = delete;
  SpeechdEngine& operator=(const SpeechdEngine&) = delete;
  ~SpeechdEngine() override;

  int Speak(const std::string& utf8) override;
  void Cancel() override;
  // Keeps kSpeechdRate whatever speed asks, as before speeds were known.
  void SetSpeed(const Speed& /*speed*/) override {}

 private:
  SpeechdEngine(SPDConnection* connection, PieceDone done)
      : connection_(connection), done_(std::move(done)) {}

  SPDConnection* connection_;
  PieceDone done_;
};

}  // namespace chtets::voice
