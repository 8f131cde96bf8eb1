#pragma once

#include <string>
#include <vector>

#include "voice/speech_engine.h"

namespace chtets::voice {

// Remembers what it was asked to say and at what speed; the test reports the
// pieces' words and ends itself.
class FakeEngine : public SpeechEngine {
 public:
  std::vector<std::string> said;
  std::vector<Urgency> urgencies;
  std::vector<Speed> speeds;
  int cancels = 0;
  bool refuse = false;

  using SpeechEngine::Speak;
  int Speak(const std::string& utf8, Urgency urgency) override {
    if (refuse) return 0;
    said.push_back(utf8);
    urgencies.push_back(urgency);
    return static_cast<int>(said.size());
  }
  void Cancel() override { ++cancels; }
  void SetSpeed(const Speed& speed) override { speeds.push_back(speed); }
};

}  // namespace chtets::voice
