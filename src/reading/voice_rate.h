#pragma once

namespace chtets {

// The voice's speed, where the speech program lets the reader change it.
// The link to chtets-voice implements it; tests use a recording fake.
class VoiceRate {
 public:
  virtual ~VoiceRate() = default;
  // Asks the voice to speak faster (step +1) or slower (-1), about 10 % a
  // step; the voice keeps the speed in its own settings and answers with it
  // (see OnVoiceRate). False when no voice that takes the request is there.
  virtual bool StepRate(int step) = 0;
};

}  // namespace chtets
