/*
 * Carries ints through a pipe to a polling loop and routes signals into it: SignalRoute's handler
 * finds the pipe through one global and posts the signal's number, which Drain later returns.
 */
#include "base/wake_pipe.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace chtets {
namespace {

// Atomic: read by the handler on whatever thread the signal lands on.
std::atomic<const WakePipe*> g_signal_pipe{nullptr};

void OnTerminationSignal(int signal_number) {
  // Post's write may change errno under the code the signal interrupted.
  const int saved = errno;
  if (const WakePipe* pipe = g_signal_pipe.load()) pipe->Post(signal_number);
  errno = saved;
}

}  // namespace

WakePipe::~WakePipe() {
  for (int fd : fds_) {
    if (fd >= 0) close(fd);
  }
}

// Nonblocking, so that Post cannot stall a signal handler on a full pipe and Drain's last read
// returns instead of waiting.
bool WakePipe::Open() { return pipe2(fds_, O_CLOEXEC | O_NONBLOCK) == 0; }

void WakePipe::Post(int value) const {
  // Writes of up to PIPE_BUF bytes are atomic, so values never interleave.
  [[maybe_unused]] const ssize_t n = write(fds_[1], &value, sizeof(value));
}

std::vector<int> WakePipe::Drain() const {
  std::vector<int> values;
  int buffer[256];
  for (;;) {
    const ssize_t n = read(fds_[0], buffer, sizeof(buffer));
    if (n <= 0) break;
    values.insert(values.end(), buffer, buffer + n / sizeof(int));
  }
  return values;
}

SignalRoute::SignalRoute(const WakePipe& pipe, std::initializer_list<int> numbers)
    : signals_(numbers) {
  // Set before the handlers go in, so that the first signal finds its pipe; the destructor goes
  // the other way round.
  g_signal_pipe = &pipe;
  struct sigaction action = {};
  action.sa_handler = OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal_number : signals_) sigaction(signal_number, &action, nullptr);
}

SignalRoute::~SignalRoute() {
  for (int signal_number : signals_) signal(signal_number, SIG_DFL);
  g_signal_pipe = nullptr;
}

}  // namespace chtets
