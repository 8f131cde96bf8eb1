/*
 * Gathers the speech service's voices on one background thread and answers callers through
 * callbacks. A request either gets the kept list at once or joins the waiting ones, which the
 * thread answers together after it has waited for the engine's connection and run a listing. The
 * first whole listing is kept and serves every later request, while a partial one is handed out
 * but not kept. One mutex guards the waiting callbacks, the kept list and the quit flag.
 */
#include "voice/speechd_voice_lister.h"

#include <cstdio>
#include <utility>

namespace chtets::voice {
namespace {

constexpr std::chrono::milliseconds kStateLook{50};

}  // namespace

SpeechdVoiceLister::SpeechdVoiceLister(ServiceState state, std::chrono::milliseconds patience,
                                       std::chrono::milliseconds limit)
    : state_(std::move(state)), patience_(patience), limit_(limit) {
  // Without the pipe a listing cannot be ended early: it still ends within its limit.
  stop_.Open();
}

SpeechdVoiceLister::~SpeechdVoiceLister() {
  {
    std::lock_guard<std::mutex> lock(mu_);
    quit_ = true;
  }
  changed_.notify_all();
  stop_.Post(0);
  if (thread_.joinable()) thread_.join();
}

void SpeechdVoiceLister::List(VoicesListed listed) {
  std::vector<VoiceName> known;
  {
    std::lock_guard<std::mutex> lock(mu_);
    if (!whole_) {
      waiting_.push_back(std::move(listed));
      // Started under the lock, so two first callers cannot both start a thread; the new one
      // blocks on the lock until this call lets go.
      if (!thread_.joinable()) thread_ = std::thread(&SpeechdVoiceLister::Work, this);
      changed_.notify_all();
      return;
    }
    known = known_;
  }
  listed(std::move(known), true);
}

std::vector<VoiceName> SpeechdVoiceLister::Known() {
  std::lock_guard<std::mutex> lock(mu_);
  return whole_ ? known_ : std::vector<VoiceName>{};
}

bool SpeechdVoiceLister::ServiceUp() {
  const auto until = std::chrono::steady_clock::now() + patience_;
  for (;;) {
    const int state = state_();
    if (state != 0) return state > 0;
    std::unique_lock<std::mutex> lock(mu_);
    if (changed_.wait_for(lock, kStateLook, [this] { return quit_; })) return false;
    if (std::chrono::steady_clock::now() >= until) return false;
  }
}

void SpeechdVoiceLister::Work() {
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(mu_);
      changed_.wait(lock, [this] { return quit_ || !waiting_.empty(); });
      // Tests the waiting callbacks, not the quit flag: those still queued when the lister ends
      // get one more pass and are told, and only then does the thread return.
      if (waiting_.empty()) return;
    }
    SpeechdVoices found;
    if (ServiceUp()) {
      found = ListSpeechdVoices(patience_, limit_, stop_.read_fd());
    } else {
      found.trouble = "speech-dispatcher is not connected";
    }
    std::vector<VoicesListed> told;
    {
      std::lock_guard<std::mutex> lock(mu_);
      const bool whole = found.trouble.empty();
      if (whole) {
        whole_ = true;
        known_ = found.voices;
      }
      // Also takes callers who joined while the listing ran. Being under the same lock as the kept
      // list, no request can fall between the two: it is either swapped out here or finds the
      // outcome already recorded.
      told.swap(waiting_);
    }
    if (!found.trouble.empty()) {
      std::fprintf(stderr, "chtets-voice: speech-dispatcher's voices are not all listed: %s\n",
                   found.trouble.c_str());
    }
    // Outside the lock: whoever is told may ask again.
    for (const VoicesListed& listed : told) listed(found.voices, found.trouble.empty());
  }
}

}  // namespace chtets::voice
