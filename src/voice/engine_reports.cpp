/*
 * Hands reports from the engine's threads to the loop through a locked queue and a pipe, which
 * Post writes to only when the queue was empty.
 */
#include "voice/engine_reports.h"

namespace chtets::voice {

void EngineReports::Post(const EngineReport& report) {
  bool was_empty;
  {
    std::lock_guard<std::mutex> lock(mu_);
    was_empty = queue_.empty();
    queue_.push_back(report);
  }
  // One wake-up per batch: the pipe never fills, however fast words come.
  if (was_empty) wake_.Post(0);
}

std::vector<EngineReport> EngineReports::Drain() {
  // The pipe is emptied before the queue: in the other order a report posted in between would lose
  // its wake-up, and later posts, finding the queue not empty, would send none. This way the worst
  // case is a wake-up with nothing to drain.
  wake_.Drain();
  std::lock_guard<std::mutex> lock(mu_);
  std::vector<EngineReport> reports;
  reports.swap(queue_);
  return reports;
}

PieceDone EngineReports::DoneCallback() {
  return [this](int id) { Post({EngineReport::kDone, id, 0, 0}); };
}

PieceCut EngineReports::CutCallback() {
  return [this](int id) { Post({EngineReport::kCut, id, 0, 0}); };
}

WordBegun EngineReports::WordCallback() {
  return [this](int id, size_t offset, size_t length) {
    Post({EngineReport::kWord, id, offset, length});
  };
}

}  // namespace chtets::voice
