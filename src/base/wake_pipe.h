#pragma once

#include <initializer_list>
#include <vector>

namespace chtets {

// A pipe of int values that wakes a poll() loop. Post may be called from any
// thread and from a signal handler; Drain from the loop's thread only.
class WakePipe {
 public:
  WakePipe() = default;
  WakePipe(const WakePipe&) = delete;
  WakePipe& operator=(const WakePipe&) = delete;
  ~WakePipe();

  // false when the pipe cannot be made.
  bool Open();

  // The end to poll for POLLIN.
  int read_fd() const { return fds_[0]; }

  // Sends value; async-signal-safe. A value is dropped only when the pipe is
  // full, which a loop that drains it never lets happen.
  void Post(int value) const;

  // Every value posted and not yet drained, oldest first.
  std::vector<int> Drain() const;

 private:
  int fds_[2] = {-1, -1};
};

// While it lives, the signals given post their number to pipe instead of
// ending the program; afterwards they end it again. pipe must outlive the
// route, and one route lives at a time.
class SignalRoute {
 public:
  SignalRoute(const WakePipe& pipe, std::initializer_list<int> numbers);
  SignalRoute(const SignalRoute&) = delete;
  SignalRoute& operator=(const SignalRoute&) = delete;
  ~SignalRoute();

 private:
  std::vector<int> signals_;
};

}  // namespace chtets
