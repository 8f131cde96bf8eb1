#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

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
  // device too; log, when not null, must outlive the engine. On failure
  // returns null and says why in *error.
  static std::unique_ptr<EspeakEngine> Open(bool sound, SpeechLog* log, PieceDone done,
                                            std::string* error);

  ~EspeakEngine() override;

  int Speak(const std::string& utf8) override;
  void Cancel() override;
  // Keeps kEspeakWordsPerMinute whatever speed asks, for now.
  void SetSpeed(const Speed& /*speed*/) override {}

 private:
  struct Piece {
    int id;
    std::string text;
  };

  EspeakEngine(SpeechLog* log, PieceDone done) : log_(log), done_(std::move(done)) {}

  void Work();
  // Says one piece; false when it was cut by a cancel.
  bool Say(const Piece& piece);
  bool IsCut(int id) const { return id <= cut_upto_.load(); }

  EspeakSynth synth_;
  std::unique_ptr<SoundDevice> device_;
  bool device_working_ = true;  // used by the worker only
  SpeechLog* log_;
  PieceDone done_;

  std::mutex mu_;
  std::condition_variable wake_;
  std::deque<Piece> queue_;       // guarded by mu_
  int last_id_ = 0;               // guarded by mu_
  bool quit_ = false;             // guarded by mu_
  std::atomic<int> cut_upto_{0};  // every piece with an id up to this is cut
  std::thread worker_;
};

}  // namespace chtets::voice
