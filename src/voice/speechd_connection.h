#pragma once

#include <libspeechd.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "voice/call_watchdog.h"
#include "voice/speechd_engine.h"
#include "voice/speechd_markup.h"

namespace chtets::voice {

// What the engine asks of its worker.
struct SpeechdRequest {
  enum Kind { kSpeak, kCancel, kSpeed, kVoice };
  Kind kind;
  int id = 0;
  std::string text;
  Speed speed = {};
  Urgency urgency = Urgency::kBook;  // text: the voice's name for kVoice
};

// A notification from libspeechd's own thread, handled on the worker.
struct SpeechdEvent {
  enum Kind { kEnded, kCanceled, kMark };
  Kind kind;
  size_t message = 0;
  std::string mark;
};

// One connection to speech-dispatcher and the worker thread that makes every
// call on it.
class SpeechdConnection {
 public:
  SpeechdConnection(SpeechdEngine::Reports reports, std::chrono::milliseconds patience);

  // The worker's whole life; the last thing it does is let go of self.
  static void Work(std::shared_ptr<SpeechdConnection> self);

  // Queues request for the worker, from any thread; a piece to speak gets
  // its id, returned, and every other request the last id given.
  int Queue(SpeechdRequest request);
  // Drops the pieces queued and not yet sent.
  void DropSpeech();
  // Queues a notification of libspeechd's for the worker.
  void Post(SpeechdEvent event);

  // > 0 once connected, < 0 once the service is given up or the worker has
  // ended, 0 before either.
  int State();

  // Asks the worker to end; true when it has within grace. Either way nothing
  // is reported from then on.
  bool End(std::chrono::milliseconds grace);

 private:
  bool Connect();
  bool ApplyVoice(const std::string& name);
  // True, once every piece in progress is cut and the service given up, when
  // the service has closed the connection.
  bool HungUp();
  void Handle(const SpeechdEvent& event);
  bool Do(const SpeechdRequest& request);
  void Close();

  // Makes one call into libspeechd under the watchdog's eye; false once the
  // service has been given up.
  template <typename Call>
  bool Watched(Call call) {
    watchdog_.Begin();
    call();
    watchdog_.End();
    return !watchdog_.Expired();
  }

  void Lose(const std::string& why);
  template <typename Report>
  void Tell(Report report) {
    std::lock_guard<std::mutex> lock(report_mu_);
    if (!lost_ && !silenced_) report();
  }

  const SpeechdEngine::Reports reports_;
  const std::chrono::milliseconds patience_;
  std::mutex report_mu_;  // held while a report is made
  bool lost_ = false;     // guarded by report_mu_
  bool silenced_ = false;

  std::mutex mu_;
  std::condition_variable changed_;
  std::deque<SpeechdRequest> requests_;  // guarded by mu_
  std::deque<SpeechdEvent> events_;
  int last_id_ = 0;
  bool quit_ = false;
  bool finished_ = false;
  bool connected_ = false;

  // The worker's own: the connection, and each piece's id and words by the
  // service's message id.
  SPDConnection* connection_ = nullptr;
  int listener_rate_ = 0;
  std::string default_module_;  // the module the listener's settings give
  std::map<size_t, std::pair<int, std::vector<WordSpan>>> pieces_;

  CallWatchdog watchdog_;  // last: its thread reports through the rest
};

}  // namespace chtets::voice
