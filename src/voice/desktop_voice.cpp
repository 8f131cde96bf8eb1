/*
 * Puts one speech engine at a time behind ids of its own and replaces it when it is lost. Speak
 * stores the piece with its outer and inner id; the engine's reports come back through OnDone,
 * OnCut and OnWord, which drop stale ones and pass on the outer id. OnLost retires the engine and
 * restarts the piece on espeak-ng if that opens. mu_ guards the shared state, but the owner's
 * callbacks run outside it.
 */
#include "voice/desktop_voice.h"

#include <cstdio>

#include "voice/espeak_engine.h"
#include "voice/speechd_engine.h"

namespace chtets::voice {

DesktopVoice::~DesktopVoice() {
  std::vector<std::unique_ptr<SpeechEngine>> engines;
  {
    std::lock_guard<std::mutex> lock(mu_);
    closing_ = true;
    engines = TakeRetired();
    engines.push_back(std::move(engine_));
  }
  // Outside the lock, since an engine waits for its reports, which take it.
  engines.clear();
}

void DesktopVoice::Connect() {
  std::lock_guard<std::mutex> lock(mu_);
  ConnectLocked();
}

void DesktopVoice::ConnectLocked() {
  if (engine_ != nullptr) return;
  const int generation = ++generation_;
  engine_ = std::make_unique<SpeechdEngine>(SpeechdEngine::Reports{
      .done = [this, generation](int inner) { OnDone(generation, inner); },
      .word = [this, generation](int inner, size_t offset,
                                 size_t length) { OnWord(generation, inner, offset, length); },
      .lost = [this, generation](const std::string& why) { OnLost(generation, why); },
      .cut = [this, generation](int inner) { OnCut(generation, inner); },
  });
  engine_->SetSpeed(speed_);
  engine_->SetVoice(voice_);
}

void DesktopVoice::OnLost(int generation, const std::string& why) {
  std::lock_guard<std::mutex> lock(mu_);
  if (closing_ || generation != generation_) return;
  // This runs on the lost engine's own thread, which cannot destroy the engine it is reporting
  // from, so the engine is parked for Speak, Cancel or the destructor to destroy. engine_ is null
  // after the move.
  retired_.push_back(std::move(engine_));
  if (!espeak_tried_) {
    espeak_tried_ = true;
    const int espeak = ++generation_;
    engine_ = EspeakEngine::Open(
        /*sound=*/true, nullptr, [this, espeak](int inner) { OnDone(espeak, inner); },
        [this, espeak](int inner, size_t offset, size_t length) {
          OnWord(espeak, inner, offset, length);
        },
        &espeak_error_);
  }
  if (engine_ != nullptr) {
    engine_->SetSpeed(speed_);
    engine_->SetVoice(voice_);
  }
  if (engine_ == nullptr) {
    std::fprintf(stderr, "chtets-voice: nothing can speak: %s; espeak-ng: %s\n", why.c_str(),
                 espeak_error_.c_str());
    piece_ = {};
    return;
  }
  std::fprintf(stderr, "chtets-voice: %s; speaking through espeak-ng\n", why.c_str());
  // The piece keeps its id and takes a new inner one: piece 12, known to the lost engine as 5, may
  // be 1 here, and its reports still go out as 12. An id of 0 means nothing was being said.
  if (piece_.id != 0) piece_.inner = engine_->Speak(piece_.text, piece_.urgency);
}

void DesktopVoice::OnDone(int generation, int inner) {
  int id = 0;
  {
    std::lock_guard<std::mutex> lock(mu_);
    // The generation rules out another engine, the inner id an earlier piece of this one, and id 0
    // a piece already finished or cancelled.
    if (generation != generation_ || inner != piece_.inner || piece_.id == 0) return;
    id = piece_.id;
    piece_ = {};
  }
  done_(id);
}

void DesktopVoice::OnCut(int generation, int inner) {
  int id = 0;
  {
    std::lock_guard<std::mutex> lock(mu_);
    if (generation != generation_ || inner != piece_.inner || piece_.id == 0) return;
    id = piece_.id;
    piece_ = {};
  }
  if (cut_) {
    cut_(id);
  } else {
    done_(id);
  }
}

void DesktopVoice::OnWord(int generation, int inner, size_t offset, size_t length) {
  int id = 0;
  {
    std::lock_guard<std::mutex> lock(mu_);
    if (generation != generation_ || inner != piece_.inner || piece_.id == 0) return;
    id = piece_.id;
  }
  if (word_) word_(id, offset, length);
}

std::vector<std::unique_ptr<SpeechEngine>> DesktopVoice::TakeRetired() {
  std::vector<std::unique_ptr<SpeechEngine>> retired;
  retired.swap(retired_);
  return retired;
}

int DesktopVoice::Speak(const std::string& utf8, Urgency urgency) {
  std::vector<std::unique_ptr<SpeechEngine>> retired;
  std::lock_guard<std::mutex> lock(mu_);
  retired = TakeRetired();  // destroyed after the lock is let go: declared before it
  ConnectLocked();
  if (engine_ == nullptr) return 0;
  // mu_ is held across the engine's Speak: a report that comes before piece_ is filled waits in
  // OnDone or OnWord and then finds its inner id.
  piece_ = {++last_id_, engine_->Speak(utf8, urgency), utf8, urgency};
  return piece_.id;
}

void DesktopVoice::SetSpeed(const Speed& speed) {
  std::lock_guard<std::mutex> lock(mu_);
  speed_ = speed;
  if (engine_ != nullptr) engine_->SetSpeed(speed);
}

std::vector<VoiceName> DesktopVoice::Voices() {
  std::lock_guard<std::mutex> lock(mu_);
  return engine_ != nullptr ? engine_->Voices() : std::vector<VoiceName>{};
}

void DesktopVoice::ListVoices(VoicesListed listed) {
  SpeechEngine* engine = nullptr;
  int generation = 0;
  {
    std::lock_guard<std::mutex> lock(mu_);
    engine = engine_.get();
    generation = generation_;
  }
  if (engine == nullptr) {
    listed({}, false);  // nothing to say which voices there are
    return;
  }
  // Outside the lock, since the engine may tell at once. The engine is not
  // destroyed meanwhile: retired engines go on this same thread only.
  engine->ListVoices([this, generation, listed](std::vector<VoiceName> voices, bool whole) {
    {
      std::lock_guard<std::mutex> lock(mu_);
      if (!closing_ && generation != generation_) {
        voices = engine_ != nullptr ? engine_->Voices() : std::vector<VoiceName>{};
        whole = true;
      }
    }
    listed(std::move(voices), whole);
  });
}

bool DesktopVoice::SetVoice(const std::string& name) {
  std::lock_guard<std::mutex> lock(mu_);
  if (engine_ != nullptr && !engine_->SetVoice(name)) return false;
  voice_ = name;
  return true;
}

void DesktopVoice::Cancel() {
  std::vector<std::unique_ptr<SpeechEngine>> retired;
  std::lock_guard<std::mutex> lock(mu_);
  retired = TakeRetired();
  // Forgotten here, so that late reports of the piece are dropped and a loss of the engine does
  // not start it again.
  piece_ = {};
  if (engine_ != nullptr) engine_->Cancel();
}

}  // namespace chtets::voice
