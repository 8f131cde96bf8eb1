#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "base/wake_pipe.h"
#include "voice/speech_engine.h"
#include "voice/speechd_voices.h"

namespace chtets::voice {

// Lists speech-dispatcher's voices on a thread of its own, for all who ask,
// so that no one waits for the list: neither the speech, which goes on on
// its own connection, nor whoever asked.
class SpeechdVoiceLister {
 public:
  // Where the engine's own connection stands: > 0 connected, 0 not yet,
  // < 0 given up. Called from the lister's thread.
  using ServiceState = std::function<int()>;

  explicit SpeechdVoiceLister(ServiceState state,
                              std::chrono::milliseconds patience = kSpeechdListPatience,
                              std::chrono::milliseconds limit = kSpeechdListLimit);
  SpeechdVoiceLister(const SpeechdVoiceLister&) = delete;
  SpeechdVoiceLister& operator=(const SpeechdVoiceLister&) = delete;

  // Ends a listing in progress at once and waits for the thread; whoever
  // waits for it is told what it had.
  ~SpeechdVoiceLister();

  // Tells listed the voices, once: before it returns when a whole listing is
  // kept, else from the lister's thread when the listing in progress, or one
  // started now, ends. A listing that is not whole is told with what it
  // found, and why one line on stderr; the next ask lists again. The listing
  // waits, for its patience, for the engine to connect first.
  void List(VoicesListed listed);

  // The voices of the last whole listing; none before one.
  std::vector<VoiceName> Known();

 private:
  void Work();
  // Waits for the engine's connection; false when it did not come.
  bool ServiceUp();

  const ServiceState state_;
  const std::chrono::milliseconds patience_;
  const std::chrono::milliseconds limit_;
  chtets::WakePipe stop_;  // readable once the lister ends

  std::mutex mu_;
  std::condition_variable changed_;
  std::vector<VoicesListed> waiting_;  // guarded by mu_
  bool whole_ = false;                 // known_ is a whole listing
  std::vector<VoiceName> known_;
  bool quit_ = false;
  std::thread thread_;  // started by the first List
};

}  // namespace chtets::voice
