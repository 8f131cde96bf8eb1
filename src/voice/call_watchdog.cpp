/*
 * Times calls from a second thread: Begin and End change the state under mu_ and wake Watch, which
 * reports the first call to outlast patience_ and then ends.
 */
#include "voice/call_watchdog.h"

namespace chtets::voice {

CallWatchdog::CallWatchdog(std::chrono::milliseconds patience, std::function<void()> expired)
    : patience_(patience), expired_(std::move(expired)), thread_(&CallWatchdog::Watch, this) {}

void CallWatchdog::Begin() {
  std::lock_guard<std::mutex> lock(mu_);
  ++call_;
  in_call_ = true;
  changed_.notify_all();
}

void CallWatchdog::End() {
  std::lock_guard<std::mutex> lock(mu_);
  in_call_ = false;
  changed_.notify_all();
}

bool CallWatchdog::Expired() {
  std::lock_guard<std::mutex> lock(mu_);
  return expired_seen_;
}

void CallWatchdog::Stop() {
  {
    std::lock_guard<std::mutex> lock(mu_);
    stop_ = true;
    changed_.notify_all();
  }
  if (thread_.joinable()) thread_.join();
}

void CallWatchdog::Watch() {
  std::unique_lock<std::mutex> lock(mu_);
  for (;;) {
    changed_.wait(lock, [this] { return stop_ || in_call_; });
    if (stop_) return;
    // Tells this call from the next: if call 1 ends and call 2 begins before this thread wakes,
    // in_call_ is true again, and without the number call 2 would inherit call 1's deadline.
    const unsigned call = call_;
    const bool returned =
        changed_.wait_for(lock, patience_, [&] { return stop_ || !in_call_ || call_ != call; });
    if (stop_) return;
    if (!returned) break;
  }
  expired_seen_ = true;
  lock.unlock();
  expired_();
}

}  // namespace chtets::voice
