#include "voice/speechd_engine.h"

#include <libspeechd.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "voice/call_watchdog.h"
#include "voice/speechd_markup.h"

namespace chtets::voice {
namespace {

// How long the destructor waits for the connection to close.
constexpr std::chrono::milliseconds kCloseGrace{300};

struct Request {
  enum Kind { kSpeak, kCancel, kSpeed };
  Kind kind;
  int id = 0;
  std::string text;
  Speed speed = {};
};

// A notification from libspeechd's own thread, handled on the worker.
struct Event {
  enum Kind { kEnded, kMark };
  Kind kind;
  size_t message = 0;
  std::string mark;
};

std::string Seconds(std::chrono::milliseconds duration) {
  char text[32];
  std::snprintf(text, sizeof(text), "%.1f", duration.count() / 1000.0);
  return text;
}

}  // namespace

int SpeechdRateFor(int rate, int percent) {
  const auto words_per_minute = [](double r) {
    const int end = r < 0 ? kSpeechdMinWordsPerMinute : kSpeechdMaxWordsPerMinute;
    return kSpeechdNormalWordsPerMinute + std::abs(r) / 100 * (end - kSpeechdNormalWordsPerMinute);
  };
  const double wanted = words_per_minute(std::clamp(rate, -100, 100)) * percent / 100;
  const int end =
      wanted < kSpeechdNormalWordsPerMinute ? kSpeechdMinWordsPerMinute : kSpeechdMaxWordsPerMinute;
  const double r =
      (wanted - kSpeechdNormalWordsPerMinute) * 100 / std::abs(end - kSpeechdNormalWordsPerMinute);
  return std::clamp(static_cast<int>(std::lround(r)), -100, 100);
}

// One connection to speech-dispatcher and the worker thread that makes every
// call on it.
class SpeechdConnection {
 public:
  SpeechdConnection(SpeechdEngine::Reports reports, std::chrono::milliseconds patience)
      : reports_(std::move(reports)), watchdog_(patience, [this, patience] {
          Lose("speech-dispatcher did not answer for " + Seconds(patience) + " s");
        }) {}

  // The worker's whole life; the last thing it does is let go of self.
  static void Work(std::shared_ptr<SpeechdConnection> self);

  int Queue(Request request);
  void DropSpeech();  // the pieces not yet sent
  void Post(Event event);

  // Asks the worker to end; true when it has within grace. Either way nothing
  // is reported from then on.
  bool End(std::chrono::milliseconds grace);

 private:
  bool Connect();
  void Handle(const Event& event);
  bool Do(const Request& request);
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
  std::mutex report_mu_;  // held while a report is made
  bool lost_ = false;     // guarded by report_mu_
  bool silenced_ = false;

  std::mutex mu_;
  std::condition_variable changed_;
  std::deque<Request> requests_;  // guarded by mu_
  std::deque<Event> events_;
  int last_id_ = 0;
  bool quit_ = false;
  bool finished_ = false;

  // The worker's own: the connection, and each piece's id and words by the
  // service's message id.
  SPDConnection* connection_ = nullptr;
  int listener_rate_ = 0;
  std::map<size_t, std::pair<int, std::vector<WordSpan>>> pieces_;

  CallWatchdog watchdog_;  // last: its thread reports through the rest
};

namespace {

// Where libspeechd's thread reports: the session that owns the connection.
std::mutex g_route_mu;
SpeechdConnection* g_route = nullptr;

void Route(SpeechdConnection* session) {
  std::lock_guard<std::mutex> lock(g_route_mu);
  g_route = session;
}

void Unroute(SpeechdConnection* session) {
  std::lock_guard<std::mutex> lock(g_route_mu);
  if (g_route == session) g_route = nullptr;
}

void PostRouted(Event event) {
  std::lock_guard<std::mutex> lock(g_route_mu);
  if (g_route != nullptr) g_route->Post(std::move(event));
}

// A message ended by another client's speech counts as ended too, so that the
// rest of the text still follows.
void OnEnded(size_t message, size_t /*client*/, SPDNotificationType /*state*/) {
  PostRouted({Event::kEnded, message, {}});
}

void OnMark(size_t message, size_t /*client*/, SPDNotificationType /*state*/, char* mark) {
  if (mark != nullptr) PostRouted({Event::kMark, message, mark});
}

}  // namespace

void SpeechdConnection::Work(std::shared_ptr<SpeechdConnection> self) {
  if (self->Connect()) {
    for (;;) {
      std::deque<Event> events;
      std::optional<Request> request;
      {
        std::unique_lock<std::mutex> lock(self->mu_);
        self->changed_.wait(lock, [&] {
          return self->quit_ || !self->requests_.empty() || !self->events_.empty();
        });
        events.swap(self->events_);
        if (!self->requests_.empty()) {
          request = std::move(self->requests_.front());
          self->requests_.pop_front();
        }
        if (!request && events.empty() && self->quit_) break;
      }
      for (const Event& event : events) self->Handle(event);
      if (request && !self->Do(*request)) break;
    }
    // A service that stopped answering would hold the close as well.
    if (!self->watchdog_.Expired()) self->Close();
  }
  Unroute(self.get());
  std::lock_guard<std::mutex> lock(self->mu_);
  self->finished_ = true;
  self->changed_.notify_all();
}

bool SpeechdConnection::Connect() {
  char* why = nullptr;
  if (!Watched([&] {
        connection_ =
            spd_open2("chtets-voice", "main", nullptr, SPD_MODE_THREADED, nullptr, 1, &why);
      })) {
    std::free(why);
    return false;
  }
  if (connection_ == nullptr) {
    Lose(std::string("speech-dispatcher cannot be reached") + (why ? std::string(": ") + why : ""));
    std::free(why);
    return false;
  }
  std::free(why);
  Route(this);
  connection_->callback_end = OnEnded;
  connection_->callback_cancel = OnEnded;
  connection_->callback_im = OnMark;
  int failed = 0;
  const bool answered = Watched([&] {
    failed |= spd_set_notification_on(connection_, SPD_END);
    failed |= spd_set_notification_on(connection_, SPD_CANCEL);
    failed |= spd_set_notification_on(connection_, SPD_INDEX_MARKS);
    failed |= spd_set_data_mode(connection_, SPD_DATA_SSML);
    failed |= spd_set_language(connection_, "ru");
    // Before any rate is set: the one the listener's settings give.
    listener_rate_ = spd_get_voice_rate(connection_);
  });
  if (!answered) return false;
  if (failed != 0) {
    Lose("speech-dispatcher refused the connection's settings");
    Close();
    return false;
  }
  return true;
}

void SpeechdConnection::Handle(const Event& event) {
  const auto piece = pieces_.find(event.message);
  if (piece == pieces_.end()) return;
  const int id = piece->second.first;
  if (event.kind == Event::kEnded) {
    pieces_.erase(piece);
    Tell([&] { reports_.done(id); });
    return;
  }
  const std::optional<size_t> index = MarkIndex(event.mark);
  const std::vector<WordSpan>& words = piece->second.second;
  if (!index || *index >= words.size() || !reports_.word) return;
  const WordSpan word = words[*index];
  Tell([&] { reports_.word(id, word.offset, word.length); });
}

bool SpeechdConnection::Do(const Request& request) {
  if (request.kind == Request::kCancel) {
    return Watched([&] { spd_cancel(connection_); });
  }
  if (request.kind == Request::kSpeed) {
    const int rate = request.speed.fixed_for_estimate
                         ? kSpeechdRate
                         : SpeechdRateFor(listener_rate_, request.speed.percent);
    return Watched([&] { spd_set_voice_rate(connection_, rate); });
  }
  MarkedText marked = MarkWords(request.text);
  int message = 0;
  if (!Watched([&] { message = spd_say(connection_, SPD_TEXT, marked.ssml.c_str()); })) {
    return false;
  }
  if (message <= 0) {
    Lose("speech-dispatcher did not take the text");
    return false;
  }
  pieces_[message] = {request.id, std::move(marked.words)};
  return true;
}

void SpeechdConnection::Close() {
  spd_close(connection_);  // ends libspeechd's thread, the one that posts events
  connection_ = nullptr;
}

void SpeechdConnection::Lose(const std::string& why) {
  std::lock_guard<std::mutex> lock(report_mu_);
  if (lost_ || silenced_) return;
  lost_ = true;
  reports_.lost(why);
}

int SpeechdConnection::Queue(Request request) {
  std::lock_guard<std::mutex> lock(mu_);
  if (request.kind == Request::kSpeak) request.id = ++last_id_;
  requests_.push_back(std::move(request));
  changed_.notify_all();
  return last_id_;
}

void SpeechdConnection::DropSpeech() {
  std::lock_guard<std::mutex> lock(mu_);
  std::erase_if(requests_, [](const Request& r) { return r.kind == Request::kSpeak; });
}

void SpeechdConnection::Post(Event event) {
  std::lock_guard<std::mutex> lock(mu_);
  events_.push_back(std::move(event));
  changed_.notify_all();
}

bool SpeechdConnection::End(std::chrono::milliseconds grace) {
  bool finished;
  {
    std::unique_lock<std::mutex> lock(mu_);
    quit_ = true;
    changed_.notify_all();
    finished = changed_.wait_for(lock, grace, [this] { return finished_; });
  }
  {
    std::lock_guard<std::mutex> lock(report_mu_);
    silenced_ = true;
  }
  watchdog_.Stop();
  // A worker left behind must not post into a session that is given up.
  if (!finished) Unroute(this);
  return finished;
}

SpeechdEngine::SpeechdEngine(Reports reports, std::chrono::milliseconds patience)
    : session_(std::make_shared<SpeechdConnection>(std::move(reports), patience)),
      worker_(&SpeechdConnection::Work, session_) {
  SetSpeed(Speed{});
}

SpeechdEngine::~SpeechdEngine() {
  if (session_->End(kCloseGrace)) {
    worker_.join();
  } else {
    worker_.detach();  // held by the service; it frees the session if it ever returns
  }
}

int SpeechdEngine::Speak(const std::string& utf8) {
  return session_->Queue({Request::kSpeak, 0, utf8});
}

void SpeechdEngine::SetSpeed(const Speed& speed) {
  session_->Queue({Request::kSpeed, 0, {}, speed});
}

void SpeechdEngine::Cancel() {
  session_->DropSpeech();
  session_->Queue({Request::kCancel, 0, {}, {}});
}

}  // namespace chtets::voice
