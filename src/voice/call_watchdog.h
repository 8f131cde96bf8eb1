#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace chtets::voice {

// Watches the calls of one thread into a service that may stop answering.
// A thread of its own waits while a call runs; when one has run for longer
// than patience it tells expired, once, and watches nothing more. The caller
// cannot be freed from its call: it is the caller's owner that gives it up.
class CallWatchdog {
 public:
  CallWatchdog(std::chrono::milliseconds patience, std::function<void()> expired);
  CallWatchdog(const CallWatchdog&) = delete;
  CallWatchdog& operator=(const CallWatchdog&) = delete;
  ~CallWatchdog() { Stop(); }

  // Mark the start and the end of a call, on the calling thread; calls do not
  // nest.
  void Begin();
  void End();

  // True once a call has run out of patience.
  bool Expired();

  // Ends the watching thread, waiting for an expired report in progress; from
  // any thread but that one.
  void Stop();

 private:
  void Watch();

  const std::chrono::milliseconds patience_;
  const std::function<void()> expired_;
  std::mutex mu_;
  std::condition_variable changed_;
  unsigned call_ = 0;  // counts the calls begun; guarded by mu_
  bool in_call_ = false;
  bool expired_seen_ = false;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace chtets::voice
