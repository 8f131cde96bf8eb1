#include "voice/desktop_voice.h"

#include <cstdio>

#include "voice/espeak_engine.h"
#include "voice/speechd_engine.h"

namespace chtets::voice {

void DesktopVoice::Connect() {
  if (engine_ != nullptr) return;
  std::string speechd_error;
  engine_ = SpeechdEngine::Open(done_, &speechd_error);
  if (engine_ != nullptr) {
    engine_->SetSpeed(speed_);
    return;
  }
  if (!espeak_tried_) {
    espeak_tried_ = true;
    engine_ = EspeakEngine::Open(/*sound=*/true, nullptr, done_, {}, &espeak_error_);
  }
  if (engine_ != nullptr) {
    engine_->SetSpeed(speed_);
    on_espeak_ = true;
    std::fprintf(stderr, "chtets-voice: %s; speaking through espeak-ng\n", speechd_error.c_str());
    return;
  }
  std::fprintf(stderr, "chtets-voice: nothing can speak: %s; espeak-ng: %s\n",
               speechd_error.c_str(), espeak_error_.c_str());
}

int DesktopVoice::Speak(const std::string& utf8) {
  Connect();
  if (engine_ == nullptr) return 0;
  const int id = engine_->Speak(utf8);
  if (id != 0) return id;
  std::fprintf(stderr, "chtets-voice: %s did not take the text\n",
               on_espeak_ ? "espeak-ng" : "speech-dispatcher");
  engine_.reset();
  on_espeak_ = false;
  return 0;
}

void DesktopVoice::SetSpeed(const Speed& speed) {
  speed_ = speed;
  if (engine_ != nullptr) engine_->SetSpeed(speed);
}

void DesktopVoice::Cancel() {
  if (engine_ != nullptr) engine_->Cancel();
}

}  // namespace chtets::voice
