#include "voice/speechd_connection.h"

#include <poll.h>
#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <optional>

namespace chtets::voice {
namespace {

// How often a connection with a piece in progress is checked for a service
// that went away.
constexpr std::chrono::milliseconds kHangUpCheck{250};

std::string Seconds(std::chrono::milliseconds duration) {
  char text[32];
  std::snprintf(text, sizeof(text), "%.1f", duration.count() / 1000.0);
  return text;
}

// Where libspeechd's thread reports: the connection that is open the connection.
std::mutex g_route_mu;
SpeechdConnection* g_route = nullptr;

void Route(SpeechdConnection* connection) {
  std::lock_guard<std::mutex> lock(g_route_mu);
  g_route = connection;
}

void Unroute(SpeechdConnection* connection) {
  std::lock_guard<std::mutex> lock(g_route_mu);
  if (g_route == connection) g_route = nullptr;
}

void PostRouted(SpeechdEvent event) {
  std::lock_guard<std::mutex> lock(g_route_mu);
  if (g_route != nullptr) g_route->Post(std::move(event));
}

void OnEnded(size_t message, size_t /*client*/, SPDNotificationType /*state*/) {
  PostRouted({SpeechdEvent::kEnded, message, {}});
}

// Also for a message of ours that the service discarded before it began.
void OnCanceled(size_t message, size_t /*client*/, SPDNotificationType /*state*/) {
  PostRouted({SpeechdEvent::kCanceled, message, {}});
}

// The book gives way to every other program's messages and is resumed after
// them (text priority: a message, a screen reader's speech, cancels it); an
// answer is queued beside a screen reader's messages, neither cutting them
// nor cut by them (message priority). Important, which talks over everything,
// is never ours.
SPDPriority PriorityOf(Urgency urgency) {
  return urgency == Urgency::kAnswer ? SPD_MESSAGE : SPD_TEXT;
}

void OnMark(size_t message, size_t /*client*/, SPDNotificationType /*state*/, char* mark) {
  if (mark != nullptr) PostRouted({SpeechdEvent::kMark, message, mark});
}

}  // namespace

SpeechdConnection::SpeechdConnection(SpeechdEngine::Reports reports,
                                     std::chrono::milliseconds patience)
    : reports_(std::move(reports)), patience_(patience), watchdog_(patience, [this, patience] {
        Lose("speech-dispatcher did not answer for " + Seconds(patience) + " s");
      }) {}

void SpeechdConnection::Work(std::shared_ptr<SpeechdConnection> self) {
  // libspeechd writes to its socket without MSG_NOSIGNAL, here and on the
  // thread it starts, which takes this mask: a service that went away while
  // a request was half sent must not end the program.
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
  if (self->Connect()) {
    for (;;) {
      std::deque<SpeechdEvent> events;
      std::optional<SpeechdRequest> request;
      bool idle = false;  // a piece in progress, and nothing else for a while
      {
        std::unique_lock<std::mutex> lock(self->mu_);
        const auto ready = [&] {
          return self->quit_ || !self->requests_.empty() || !self->events_.empty();
        };
        if (self->pieces_.empty()) {
          self->changed_.wait(lock, ready);
        } else {
          idle = !self->changed_.wait_for(lock, kHangUpCheck, ready);
        }
        events.swap(self->events_);
        if (!self->requests_.empty()) {
          request = std::move(self->requests_.front());
          self->requests_.pop_front();
        }
        if (!request && events.empty() && self->quit_) break;
      }
      // Outside the lock: what is reported goes on to take other locks.
      if (idle && self->HungUp()) break;
      for (const SpeechdEvent& event : events) self->Handle(event);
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
  connection_->callback_cancel = OnCanceled;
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
    if (char* module = spd_get_output_module(connection_)) {
      default_module_ = module;
      std::free(module);
    }
  });
  if (!answered) return false;
  if (failed != 0) {
    Lose("speech-dispatcher refused the connection's settings");
    Close();
    return false;
  }
  std::lock_guard<std::mutex> lock(mu_);
  connected_ = true;
  return true;
}

int SpeechdConnection::State() {
  {
    std::lock_guard<std::mutex> lock(report_mu_);
    if (lost_) return -1;
  }
  std::lock_guard<std::mutex> lock(mu_);
  return finished_ ? -1 : connected_ ? 1 : 0;
}

bool SpeechdConnection::ApplyVoice(const std::string& name) {
  const size_t slash = name.find('/');
  int failed = 0;
  const bool answered = Watched([&] {
    if (name.empty()) {
      // Back to what the listener's settings give: their module, and the
      // voice a voice type selects rather than a named one.
      if (!default_module_.empty()) failed |= spd_set_output_module(connection_, default_module_.c_str());
      failed |= spd_set_voice_type(connection_, SPD_MALE1);
      failed |= spd_set_language(connection_, "ru");
    } else {
      failed |= spd_set_output_module(connection_, name.substr(0, slash).c_str());
      failed |= spd_set_synthesis_voice(connection_, name.substr(slash + 1).c_str());
    }
  });
  if (answered && failed != 0) {
    std::fprintf(stderr, "chtets-voice: speech-dispatcher refused the voice %s\n", name.c_str());
  }
  return answered;
}

bool SpeechdConnection::HungUp() {
  // libspeechd tells nothing when the service goes away (it crashed, it was
  // restarted): its thread closes the socket and ends, and a piece in
  // progress would never end. Polled for nothing, the socket shows the
  // hang-up, or that it is closed.
  pollfd socket = {connection_->socket, 0, 0};
  if (::poll(&socket, 1, 0) != 1 || (socket.revents & (POLLHUP | POLLERR | POLLNVAL)) == 0) {
    return false;
  }
  // Cut, so that the book goes on from the word heard on the next engine.
  for (const auto& [message, piece] : pieces_) {
    Tell([&, id = piece.first] { reports_.cut ? reports_.cut(id) : reports_.done(id); });
  }
  pieces_.clear();
  Lose("speech-dispatcher went away");
  return true;
}

void SpeechdConnection::Handle(const SpeechdEvent& event) {
  const auto piece = pieces_.find(event.message);
  if (piece == pieces_.end()) return;
  const int id = piece->second.first;
  if (event.kind == SpeechdEvent::kEnded) {
    pieces_.erase(piece);
    Tell([&] { reports_.done(id); });
    return;
  }
  if (event.kind == SpeechdEvent::kCanceled) {
    // Not one of ours: those were forgotten when they were cancelled.
    pieces_.erase(piece);
    Tell([&] { reports_.cut ? reports_.cut(id) : reports_.done(id); });
    return;
  }
  const std::optional<size_t> index = MarkIndex(event.mark);
  const std::vector<WordSpan>& words = piece->second.second;
  if (!index || *index >= words.size() || !reports_.word) return;
  const WordSpan word = words[*index];
  Tell([&] { reports_.word(id, word.offset, word.length); });
}

bool SpeechdConnection::Do(const SpeechdRequest& request) {
  if (request.kind == SpeechdRequest::kCancel) {
    // What is cancelled here was asked for: its notices are not cuts.
    pieces_.clear();
    return Watched([&] { spd_cancel(connection_); });
  }
  if (request.kind == SpeechdRequest::kVoice) return ApplyVoice(request.text);
  if (request.kind == SpeechdRequest::kSpeed) {
    const int rate = request.speed.fixed_for_estimate
                         ? kSpeechdRate
                         : SpeechdRateFor(listener_rate_, request.speed.percent);
    return Watched([&] { spd_set_voice_rate(connection_, rate); });
  }
  MarkedText marked = MarkWords(request.text);
  int message = 0;
  if (!Watched([&] { message = spd_say(connection_, PriorityOf(request.urgency), marked.ssml.c_str()); })) {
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

int SpeechdConnection::Queue(SpeechdRequest request) {
  std::lock_guard<std::mutex> lock(mu_);
  if (request.kind == SpeechdRequest::kSpeak) request.id = ++last_id_;
  requests_.push_back(std::move(request));
  changed_.notify_all();
  return last_id_;
}

void SpeechdConnection::DropSpeech() {
  std::lock_guard<std::mutex> lock(mu_);
  std::erase_if(requests_,
                [](const SpeechdRequest& r) { return r.kind == SpeechdRequest::kSpeak; });
}

void SpeechdConnection::Post(SpeechdEvent event) {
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
    // A worker held by a service already given up is not waited for.
    if (watchdog_.Expired()) grace = std::chrono::milliseconds(0);
    finished = changed_.wait_for(lock, grace, [this] { return finished_; });
  }
  {
    std::lock_guard<std::mutex> lock(report_mu_);
    silenced_ = true;
  }
  watchdog_.Stop();
  // A worker left behind must not post into a connection that is given up.
  if (!finished) Unroute(this);
  return finished;
}

}  // namespace chtets::voice
