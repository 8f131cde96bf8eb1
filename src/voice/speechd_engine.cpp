/*
 * Turns each call on the engine into a request queued for one connection's worker thread, so the
 * caller does not wait for the speech service to answer. The constructor starts that worker and
 * queues a first speed, which therefore comes ahead of any piece; speech, cancels and voice
 * changes follow through the same queue. Voice listings go another way, through a lister that only
 * asks the connection for its state.
 */
#include "voice/speechd_engine.h"

#include <algorithm>
#include <cmath>

#include "voice/speechd_connection.h"
#include "voice/speechd_voice_lister.h"

namespace chtets::voice {
namespace {

// How long the destructor waits for the connection to close.
constexpr std::chrono::milliseconds kCloseGrace{300};

}  // namespace

int SpeechdRateFor(int rate, int percent) {
  const auto words_per_minute = [](double r) {
    const int end = r < 0 ? kSpeechdMinWordsPerMinute : kSpeechdMaxWordsPerMinute;
    return kSpeechdNormalWordsPerMinute + std::abs(r) / 100 * (end - kSpeechdNormalWordsPerMinute);
  };
  // Worked out in words per minute because the scale has a different slope on each side of 0. Rate
  // 0 at 200 percent wants 340, which is 170 of the 279 above normal, so 61; at 50 percent it
  // wants 85, which is 85 short of normal out of 90, so -94.
  const double wanted = words_per_minute(std::clamp(rate, -100, 100)) * percent / 100;
  const int end =
      wanted < kSpeechdNormalWordsPerMinute ? kSpeechdMinWordsPerMinute : kSpeechdMaxWordsPerMinute;
  const double r =
      (wanted - kSpeechdNormalWordsPerMinute) * 100 / std::abs(end - kSpeechdNormalWordsPerMinute);
  return std::clamp(static_cast<int>(std::lround(r)), -100, 100);
}

SpeechdEngine::SpeechdEngine(Reports reports, std::chrono::milliseconds patience)
    : connection_(std::make_shared<SpeechdConnection>(std::move(reports), patience)),
      worker_(&SpeechdConnection::Work, connection_),
      lister_(std::make_unique<SpeechdVoiceLister>(
          [connection = connection_] { return connection->State(); })) {
  SetSpeed(Speed{});
}

SpeechdEngine::~SpeechdEngine() {
  lister_.reset();  // ends a listing at once, and tells those waiting
  if (connection_->End(kCloseGrace)) {
    worker_.join();
  } else {
    worker_.detach();  // held by the service; it frees the connection if it ever returns
  }
}

int SpeechdEngine::Speak(const std::string& utf8, Urgency urgency) {
  return connection_->Queue({SpeechdRequest::kSpeak, 0, utf8, {}, urgency});
}

void SpeechdEngine::SetSpeed(const Speed& speed) {
  connection_->Queue({SpeechdRequest::kSpeed, 0, {}, speed});
}

std::vector<VoiceName> SpeechdEngine::Voices() { return lister_->Known(); }

void SpeechdEngine::ListVoices(VoicesListed listed) { lister_->List(std::move(listed)); }

bool SpeechdEngine::SetVoice(const std::string& name) {
  if (!name.empty() && name.find('/') == std::string::npos) return false;
  // The default left alone keeps the listener's own voice type.
  if (name == voice_) return true;
  voice_ = name;
  connection_->Queue({SpeechdRequest::kVoice, 0, name, {}});
  return true;
}

void SpeechdEngine::Cancel() {
  // Dropped first: were the cancel queued ahead of this, the worker could take it and then begin a
  // piece still waiting. Queued speed and voice changes stay.
  connection_->DropSpeech();
  connection_->Queue({SpeechdRequest::kCancel, 0, {}, {}});
}

}  // namespace chtets::voice
