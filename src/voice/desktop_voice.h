#pragma once

#include <memory>
#include <string>

#include "voice/speech_engine.h"

namespace chtets::voice {

// The listener's voice: speech-dispatcher when it can be reached, otherwise
// espeak-ng on the sound device.
//
// Without an engine, each Speak tries again to find one, so a speech service
// started later is used from the next press on; an engine that fails to take
// a piece is dropped and replaced the same way. Every failure is one line on
// standard error. The sound device is tried once per run.
class DesktopVoice : public SpeechEngine {
 public:
  explicit DesktopVoice(PieceDone done) : done_(std::move(done)) {}

  // Looks for an engine now, so that a missing one is reported at start-up.
  void Connect();

  int Speak(const std::string& utf8) override;
  void Cancel() override;
  // Passed on to the engine in use and to every engine found later.
  void SetSpeed(const Speed& speed) override;

 private:
  PieceDone done_;
  Speed speed_;
  std::unique_ptr<SpeechEngine> engine_;
  bool espeak_tried_ = false;
  std::string espeak_error_;  // why espeak-ng could not be opened, once tried
  bool on_espeak_ = false;
};

}  // namespace chtets::voice
