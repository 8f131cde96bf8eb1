#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace chtets::voice {

// The rate of the espeak-ng voice, in words per minute: the reader's built-in
// timing coefficients predict how long this voice takes to say a page, and it
// errs towards finishing a page a little early, since the next page's press
// cuts off whatever is still unsaid. (espeak-ng's own default, 175, would take
// half as long again as the reader expects.)
inline constexpr int kEspeakWordsPerMinute = 380;

// The rates the espeak-ng voice is asked for are kept within these.
inline constexpr int kEspeakSlowestWordsPerMinute = 80;
inline constexpr int kEspeakFastestWordsPerMinute = 1000;

// The espeak-ng voice's normal rate in this process, in words per minute:
// espeak-ng's own default (175) unless the command line set another. The
// voice speaks at it, times the listener's speed, whenever it need not keep
// kEspeakWordsPerMinute.
int EspeakNormalWordsPerMinute();
void SetEspeakNormalWordsPerMinute(int words_per_minute);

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

  // Told that the word at offset, length characters (code points) long,
  // begins ms milliseconds into the samples; before those samples are handed
  // to the consumer.
  using WordAt = std::function<void(size_t offset, size_t length, int ms)>;

  EspeakSynth() = default;
  EspeakSynth(const EspeakSynth&) = delete;
  EspeakSynth& operator=(const EspeakSynth&) = delete;

  // Loads the voice data and selects the Russian voice at words_per_minute.
  // On failure returns false and says why in *error.
  bool Open(int words_per_minute, std::string* error);

  int sample_rate() const { return sample_rate_; }

  // From the next Synthesize on, speaks at words_per_minute. false when the
  // library refused it.
  bool SetRate(int words_per_minute);

  // espeak-ng's Russian voices and the variants of its Russian voice, as
  // SetVoice takes them ("ru", "ru+f3"); empty before Open succeeds.
  std::vector<std::string> RussianVoices() const;

  // From the next Synthesize on, speaks in voice (one of RussianVoices) at
  // words_per_minute. false when the library refused it.
  bool SetVoice(const std::string& voice, int words_per_minute);

  // Synthesises utf8, handing the samples to consume and telling each word
  // to word_at (when set). Returns the number of samples made, or -1 when synthesis
  // failed or consume stopped it.
  int64_t Synthesize(const std::string& utf8, const Consumer& consume, const WordAt& word_at);

 private:
  int sample_rate_ = 0;  // 0 until Open succeeds
};

}  // namespace chtets::voice
