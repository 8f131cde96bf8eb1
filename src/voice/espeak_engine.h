#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "voice/espeak_synth.h"
#include "voice/sound_device.h"
#include "voice/speech_engine.h"
#include "voice/speech_log.h"

namespace chtets::voice {

// The espeak-ng voice, synthesising on a thread of its own.
//
// With a sound device the samples are played as they are made. Without one
// they are dropped, but every piece still takes its real time before it is
// reported done, as if it were played: the test engine, whose log tells what
// was said, when, and for exactly how long.
class EspeakEngine : public SpeechEngine {
 public:
  // Opens the voice at kEspeakWordsPerMinute. With sound set, opens the sound
  // device too; log, when not null, must outlive the engine. Each word is
  // told to word (when set) as it is heard: at its place in the samples,
  // counted from the start of the piece. On failure returns null and says
  // why in *error.
  static std::unique_ptr<EspeakEngine> Open(bool sound, SpeechLog* log, PieceDone done,
                                            WordBegun word, std::string* error);

  ~EspeakEngine() override;

  using SpeechEngine::Speak;
  int Speak(const std::string& utf8, Urgency urgency) override;
  void Cancel() override;
  // Fixed: kEspeakWordsPerMinute; otherwise EspeakNormalWordsPerMinute()
  // times the percent.
  void SetSpeed(const Speed& speed) override;

  // espeak-ng's Russian voices and variants, named "espeak-ng/ru",
  // "espeak-ng/ru+f3" and so on; the log tells each change of voice.
  std::vector<VoiceName> Voices() override { return voices_; }
  bool SetVoice(const std::string& name) override;

 private:
  struct Piece {
    int id;
    std::string text;
    std::string voice;  // espeak-ng's name for it; empty: "ru"
  };

  struct Word {
    size_t offset;
    size_t length;
    int ms;  // from the start of the piece's sound
  };

  EspeakEngine(SpeechLog* log, PieceDone done, WordBegun word)
      : log_(log), done_(std::move(done)), word_(std::move(word)) {}

  void Work();
  void ApplyRate();
  void ApplyVoice(const std::string& voice);
  // Says one piece; false when it was cut by a cancel.
  bool Say(const Piece& piece);
  // Tells the words of piece whose time has come by now, from words.
  void TellWordsDue(int piece, std::deque<Word>& words,
                    std::chrono::steady_clock::time_point start);
  bool IsCut(int id) const { return id <= cut_upto_.load(); }

  EspeakSynth synth_;
  std::unique_ptr<SoundDevice> device_;
  bool device_working_ = true;  // used by the worker only
  SpeechLog* log_;
  PieceDone done_;
  WordBegun word_;
  std::vector<VoiceName> voices_;                 // set by Open
  std::string voice_;                             // guarded by mu_
  std::string voice_applied_;                     // used by the worker only
  std::atomic<int> rate_{kEspeakWordsPerMinute};  // asked for by SetSpeed
  int rate_applied_ = kEspeakWordsPerMinute;      // used by the worker only

  std::mutex mu_;
  std::condition_variable wake_;
  std::deque<Piece> queue_;       // guarded by mu_
  int last_id_ = 0;               // guarded by mu_
  bool quit_ = false;             // guarded by mu_
  std::atomic<int> cut_upto_{0};  // every piece with an id up to this is cut
  std::thread worker_;
};

}  // namespace chtets::voice
