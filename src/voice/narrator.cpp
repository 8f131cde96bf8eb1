#include "voice/narrator.h"

namespace chtets::voice {

void Narrator::Start(std::string_view utf8, TimePoint now) {
  Stop();
  steps_ = ParseSpeechScript(utf8);
  Advance(now);
}

void Narrator::Stop() {
  engine_.Cancel();
  Clear();
}

void Narrator::OnPieceDone(int id, TimePoint now) {
  if (id == 0 || id != speaking_) return;
  speaking_ = 0;
  Advance(now);
}

void Narrator::OnTime(TimePoint now) {
  if (!pause_end_ || now < *pause_end_) return;
  pause_end_.reset();
  Advance(now);
}

void Narrator::Advance(TimePoint now) {
  if (next_ >= steps_.size()) {
    Clear();
    return;
  }
  const SpeechStep& step = steps_[next_++];
  if (step.kind == SpeechStep::kPause) {
    pause_end_ = now + std::chrono::milliseconds(100LL * step.tenths);
    return;
  }
  speaking_ = engine_.Speak(step.text);
  // An engine that cannot start a piece will not do better with the next:
  // the rest is dropped, and the next Start tries again.
  if (speaking_ == 0) Clear();
}

void Narrator::Clear() {
  steps_.clear();
  next_ = 0;
  speaking_ = 0;
  pause_end_.reset();
}

}  // namespace chtets::voice
