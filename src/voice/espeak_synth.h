#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace chtets::voice {

// The rate of the espeak-ng voice, in words per minute: the reader's built-in
// timing coefficients predict how long this voice takes to say a page, and it
// errs towards finishing a page a little early, since the next page's press
// cuts off whatever is still unsaid. (espeak-ng's own default, 175, would take
// half as long again as the reader expects.)
inline constexpr int kEspeakWordsPerMinute = 380;

// The Russian voice of libespeak-ng, making samples rather than sound.
//
// libespeak-ng keeps its state in globals: at most one EspeakSynth exists in
// a process at a time, and only one thread uses it at a time. The library is
// started by the first Open and stays loaded until the process ends.
class EspeakSynth {
 public:
  // Receives each block of samples as it is made (16-bit mono at
  // sample_rate()); returns false to stop the synthesis.
  using Consumer = std::function<bool(const int16_t* samples, int count)>;

  EspeakSynth() = default;
  EspeakSynth(const EspeakSynth&) = delete;
  EspeakSynth& operator=(const EspeakSynth&) = delete;

  // Loads the voice data and selects the Russian voice at words_per_minute.
  // On failure returns false and says why in *error.
  bool Open(int words_per_minute, std::string* error);

  int sample_rate() const { return sample_rate_; }

  // Synthesises utf8, handing the samples to consume. Returns the number of
  // samples made, or -1 when synthesis failed or consume stopped it.
  int64_t Synthesize(const std::string& utf8, const Consumer& consume);

 private:
  int sample_rate_ = 0;  // 0 until Open succeeds
};

}  // namespace chtets::voice
