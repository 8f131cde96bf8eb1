#include "voice/narrator.h"

namespace chtets::voice {

void Narrator::Start(int64_t text, std::string_view utf8, TimePoint now) {
  Stop();
  current_ = text;
  steps_ = ParseSpeechScript(utf8);
  Advance(now);
}

void Narrator::Stop() {
  engine_.Cancel();
  Finish(/*said_to_end=*/false);
}

void Narrator::OnPieceDone(int id, TimePoint now) {
  if (id == 0 || id != speaking_) return;
  speaking_ = 0;
  Advance(now);
}

void Narrator::OnWord(int id, size_t offset, size_t length) {
  if (id == 0 || id != speaking_) return;
  listener_.WordBegun(*current_, steps_[next_ - 1].WholeOffset(offset), length);
}

void Narrator::OnTime(TimePoint now) {
  if (!pause_end_ || now < *pause_end_) return;
  pause_end_.reset();
  Advance(now);
}

void Narrator::Advance(TimePoint now) {
  if (next_ >= steps_.size()) {
    Finish(/*said_to_end=*/true);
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
  if (speaking_ == 0) Finish(/*said_to_end=*/false);
}

void Narrator::Finish(bool said_to_end) {
  const std::optional<int64_t> text = current_;
  current_.reset();
  steps_.clear();
  next_ = 0;
  speaking_ = 0;
  pause_end_.reset();
  if (!text) return;
  if (said_to_end) {
    listener_.TextEnded(*text);
  } else {
    listener_.TextCut(*text);
  }
}

}  // namespace chtets::voice
