#pragma once

#include <cstddef>
#include <mutex>
#include <vector>

#include "voice/speech_engine.h"
#include "base/wake_pipe.h"

namespace chtets::voice {

// What an engine reports about its pieces, carried from the engine's threads
// to the poll() loop.
struct EngineReport {
  enum Kind { kDone, kWord, kCut };
  Kind kind = kDone;
  int piece = 0;
  size_t offset = 0;  // kWord
  size_t length = 0;  // kWord

  bool operator==(const EngineReport&) const = default;
};

// A queue of reports that wakes the loop: Post from any thread, Drain from
// the loop's thread when read_fd() is readable.
class EngineReports {
 public:
  // false when the wake-up pipe cannot be made.
  bool Open() { return wake_.Open(); }

  int read_fd() const { return wake_.read_fd(); }

  void Post(const EngineReport& report);

  // Wakes the loop without a report, from any thread.
  void Wake() { wake_.Post(0); }

  // Every report posted and not yet drained, oldest first.
  std::vector<EngineReport> Drain();

  // Callbacks for an engine that post here; the queue must outlive them.
  PieceDone DoneCallback();
  WordBegun WordCallback();
  PieceCut CutCallback();

 private:
  WakePipe wake_;
  std::mutex mu_;
  std::vector<EngineReport> queue_;  // guarded by mu_
};

}  // namespace chtets::voice
