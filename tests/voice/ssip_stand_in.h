#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace chtets::voice {

// A stand-in for speech-dispatcher on a Unix socket of its own, speaking
// SSIP to one client at a time: it answers every command with success (GET
// RATE with kListenerRate), queues every message, reports an index mark for
// each <mark name="..."/> in it and then its end, at once, the way
// speech-dispatcher reports a message it has spoken.
class SsipStandIn {
 public:
  static constexpr int kListenerRate = 20;

  // When the stand-in stops answering (it still reads all it is sent), as a
  // service does whose sound output hangs.
  enum class Silence { kNever, kFromTheStart, kAfterFirstMessage };

  explicit SsipStandIn(const std::string& path, Silence silence = Silence::kNever);
  ~SsipStandIn();

  // The address to give libspeechd in SPEECHD_ADDRESS.
  std::string Address() const { return "unix_socket:" + path_; }

  // Waits until a command (in lower case) or a message's text has come.
  bool WaitFor(const std::string& received);

  // Everything received so far: commands in lower case, messages as sent.
  std::vector<std::string> Received();

 private:
  void Serve();
  void Answer(const std::string& text);
  void Note(const std::string& what);

  std::string path_;
  Silence silence_;
  bool silent_ = false;  // the serving thread's own
  int listener_ = -1;
  int client_ = -1;
  std::thread thread_;
  std::mutex mu_;
  std::condition_variable changed_;
  std::vector<std::string> received_;
};

}  // namespace chtets::voice
