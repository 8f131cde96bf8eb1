/*
 * Collects what a speech engine reports through its callbacks and lets a test thread wait for it.
 * Hooks makes callbacks that append to the vectors under one mutex and wake the waiters; the Wait
 * methods test a condition on those vectors under the same mutex, and the getters hand out copies.
 */
#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "voice/speechd_engine.h"

namespace chtets::voice {

using Word = std::tuple<int, size_t, size_t>;  // id, offset, length

// What an engine reported, from its threads.
class Reports {
 public:
  // The callbacks capture this, so the object must stay in place and outlive their last call.
  SpeechdEngine::Reports Hooks() {
    return {
        .done = [this](int id) { Add([&] { done_.push_back(id); }); },
        .word = [this](int id, size_t offset,
                       size_t length) { Add([&] { words_.emplace_back(id, offset, length); }); },
        .lost = [this](const std::string& why) { Add([&] { lost_.push_back(why); }); },
        .cut = [this](int id) { Add([&] { cut_.push_back(id); }); },
    };
  }

  // Waits until pred, given the reports, holds.
  template <typename Pred>
  bool WaitUntil(Pred pred, std::chrono::seconds patience = std::chrono::seconds(30)) {
    // The condition is tested before waiting too, so a report that came earlier still counts. It
    // runs with mu_ held and must not call done() or the other getters, which would lock mu_
    // again. When patience runs out, the result is the condition's last value.
    std::unique_lock<std::mutex> lock(mu_);
    return changed_.wait_for(lock, patience, [&] { return pred(done_, words_, lost_); });
  }
  bool WaitDone(int id) {
    return WaitUntil([id](auto& done, auto&, auto&) {
      return std::find(done.begin(), done.end(), id) != done.end();
    });
  }
  bool WaitLost() {
    return WaitUntil([](auto&, auto&, auto& lost) { return !lost.empty(); });
  }

  std::vector<int> done() { return Get(done_); }
  std::vector<Word> words() { return Get(words_); }
  std::vector<std::string> lost() { return Get(lost_); }
  std::vector<int> cut() { return Get(cut_); }

 private:
  template <typename F>
  void Add(F add) {
    std::lock_guard<std::mutex> lock(mu_);
    add();
    changed_.notify_all();
  }
  // Copies under the lock, so a test can go through the result while the engine keeps adding
  // reports.
  template <typename T>
  T Get(const T& value) {
    std::lock_guard<std::mutex> lock(mu_);
    return value;
  }

  std::mutex mu_;
  std::condition_variable changed_;
  std::vector<int> done_;
  std::vector<Word> words_;
  std::vector<std::string> lost_;
  std::vector<int> cut_;
};

}  // namespace chtets::voice
