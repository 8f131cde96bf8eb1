#include "voice/speechd_engine.h"

#include <atomic>
#include <cstdlib>

namespace chtets::voice {
namespace {

// Where libspeechd's thread reports; set while a connection is open.
std::atomic<const PieceDone*> g_done{nullptr};

void OnMessageEnded(size_t msg_id, size_t /*client_id*/, SPDNotificationType /*state*/) {
  // A message cancelled by another client's speech counts as ended, so that
  // the rest of the text still follows.
  if (const PieceDone* done = g_done.load()) (*done)(static_cast<int>(msg_id));
}

}  // namespace

std::unique_ptr<SpeechdEngine> SpeechdEngine::Open(PieceDone done, std::string* error) {
  char* why = nullptr;
  SPDConnection* connection =
      spd_open2("chtets-voice", "main", nullptr, SPD_MODE_THREADED, nullptr, 1, &why);
  if (connection == nullptr) {
    *error = "speech-dispatcher cannot be reached";
    if (why != nullptr) *error += std::string(": ") + why;
    std::free(why);
    return nullptr;
  }
  std::free(why);
  std::unique_ptr<SpeechdEngine> engine(new SpeechdEngine(connection, std::move(done)));
  g_done = &engine->done_;
  connection->callback_end = OnMessageEnded;
  connection->callback_cancel = OnMessageEnded;
  if (spd_set_notification_on(connection, SPD_END) != 0 ||
      spd_set_notification_on(connection, SPD_CANCEL) != 0 ||
      spd_set_language(connection, "ru") != 0) {
    *error = "speech-dispatcher refused the connection's settings";
    return nullptr;
  }
  spd_set_voice_rate(connection, kSpeechdRate);
  return engine;
}

SpeechdEngine::~SpeechdEngine() {
  spd_close(connection_);  // ends libspeechd's thread before the callback goes
  g_done = nullptr;
}

int SpeechdEngine::Speak(const std::string& utf8) {
  const int id = spd_say(connection_, SPD_TEXT, utf8.c_str());
  return id > 0 ? id : 0;
}

void SpeechdEngine::Cancel() { spd_cancel(connection_); }

}  // namespace chtets::voice
