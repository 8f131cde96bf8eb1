#include "voice/narrator.h"

#include <algorithm>
#include <string>

namespace chtets::voice {
namespace {

// The text of utf8 from its character at on.
std::string FromCharacter(std::string_view utf8, size_t at) {
  size_t byte = 0;
  for (size_t seen = 0; byte < utf8.size(); ++byte) {
    if ((static_cast<unsigned char>(utf8[byte]) & 0xC0) == 0x80) continue;
    if (seen++ == at) break;
  }
  return std::string(utf8.substr(byte));
}

}  // namespace

void Narrator::Start(int64_t text, std::string_view utf8, TimePoint now, Urgency urgency) {
  Stop();
  current_ = text;
  urgency_ = urgency;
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

void Narrator::OnPieceCut(int id, TimePoint now) {
  if (id == 0 || id != speaking_) return;
  speaking_ = 0;
  if (urgency_ == Urgency::kAnswer) {
    if (said_again_) {
      Finish(/*said_to_end=*/false);
      return;
    }
    said_again_ = true;
    from_ = 0;
  } else {
    from_ = last_word_;
  }
  // A service that cuts the piece before its first word is still saying
  // something else: asked too often, it would only cut it again.
  resume_wait_ = word_heard_ || resume_wait_.count() == 0
                     ? kResumeWait
                     : std::min(resume_wait_ * 2, kResumeWaitMost);
  resuming_ = true;
  pause_end_ = now + resume_wait_;
  listener_.TextInterrupted(*current_, steps_[next_ - 1].WholeOffset(from_));
}

void Narrator::OnWord(int id, size_t offset, size_t length) {
  if (id == 0 || id != speaking_) return;
  last_word_ = from_ + offset;
  word_heard_ = true;
  listener_.WordBegun(*current_, steps_[next_ - 1].WholeOffset(last_word_), length);
}

void Narrator::OnTime(TimePoint now) {
  if (!pause_end_ || now < *pause_end_) return;
  pause_end_.reset();
  if (resuming_) {
    resuming_ = false;
    SayPiece();
    return;
  }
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
  from_ = last_word_ = 0;
  said_again_ = false;
  resume_wait_ = std::chrono::milliseconds(0);
  SayPiece();
}

void Narrator::SayPiece() {
  const SpeechStep& step = steps_[next_ - 1];
  word_heard_ = false;
  speaking_ = from_ == 0 ? engine_.Speak(step.text, urgency_)
                         : engine_.Speak(FromCharacter(step.text, from_), urgency_);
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
  resuming_ = false;
  if (!text) return;
  if (said_to_end) {
    listener_.TextEnded(*text);
  } else {
    listener_.TextCut(*text);
  }
}

}  // namespace chtets::voice
