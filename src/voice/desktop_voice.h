#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "voice/speech_engine.h"

namespace chtets::voice {

// The listener's voice: speech-dispatcher while it answers, otherwise
// espeak-ng on the sound device.
//
// speech-dispatcher is connected to in the background. When it cannot be
// reached, or stops answering at any time, the voice goes over to espeak-ng
// for the rest of the run and starts the piece being said there again, from
// its start, under the same id. Without any engine, each Speak looks for one
// again, so that a speech service started later is used from the next press
// on. Every change of engine is one line on standard error. The sound device
// is tried once per run.
//
// Ids are the voice's own, so that a piece keeps its id when it changes
// engine. Reports come from the engines' threads.
class DesktopVoice : public SpeechEngine {
 public:
  explicit DesktopVoice(PieceDone done, WordBegun word = nullptr, PieceCut cut = nullptr)
      : done_(std::move(done)), word_(std::move(word)), cut_(std::move(cut)) {}
  ~DesktopVoice() override;

  // Looks for an engine now, so that a missing one is reported at start-up.
  void Connect();

  using SpeechEngine::Speak;
  int Speak(const std::string& utf8, Urgency urgency) override;
  void Cancel() override;
  // Passed on to the engine in use and to every engine found later.
  void SetSpeed(const Speed& speed) override;
  // The voices of the engine in use; the voice set is passed on to every
  // engine found later that has it. A listing that ends after its engine
  // was given up tells the voices of the engine that took its place.
  std::vector<VoiceName> Voices() override;
  void ListVoices(VoicesListed listed) override;
  bool SetVoice(const std::string& name) override;

 private:
  // The piece being said: its id here, its id in the engine, and its text.
  struct Piece {
    int id = 0;
    int inner = 0;
    std::string text;
    Urgency urgency = Urgency::kBook;
  };

  void ConnectLocked();
  // An engine's reports, each tagged with the engine's generation; those of
  // an engine given up, or of a piece no longer being said, are dropped.
  void OnLost(int generation, const std::string& why);
  void OnDone(int generation, int inner);
  void OnCut(int generation, int inner);
  void OnWord(int generation, int inner, size_t offset, size_t length);
  // The engines given up, for the caller to destroy outside the lock.
  std::vector<std::unique_ptr<SpeechEngine>> TakeRetired();

  const PieceDone done_;
  const WordBegun word_;
  const PieceCut cut_;

  std::mutex mu_;
  std::unique_ptr<SpeechEngine> engine_;                // guarded by mu_
  std::vector<std::unique_ptr<SpeechEngine>> retired_;  // given up; not yet destroyed
  int generation_ = 0;  // counts the engines opened, so reports of old ones are known
  Piece piece_;
  Speed speed_;
  std::string voice_;
  int last_id_ = 0;
  bool espeak_tried_ = false;
  std::string espeak_error_;  // why espeak-ng could not be opened, once tried
  bool closing_ = false;
};

}  // namespace chtets::voice
