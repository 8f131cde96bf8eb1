// The watchdog over calls into a service that may stop answering, with real
// time and its own thread.

#include "voice/call_watchdog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace chtets::voice {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

TEST(CallWatchdogTest, ACallPastItsPatienceIsToldOnceAndShortCallsNever) {
  std::atomic<int> told{0};
  CallWatchdog watchdog(300ms, [&] { ++told; });
  // Short calls one right after the other, for over three times the
  // patience: each is a call of its own, however little lies between them.
  watchdog.Begin();
  for (const auto until = Clock::now() + 1s; Clock::now() < until;) {
    std::this_thread::sleep_for(5ms);
    watchdog.End();
    watchdog.Begin();
  }
  watchdog.End();
  EXPECT_FALSE(watchdog.Expired());
  EXPECT_EQ(told.load(), 0);

  watchdog.Begin();
  for (const auto until = Clock::now() + 5s; !watchdog.Expired() && Clock::now() < until;) {
    std::this_thread::sleep_for(10ms);
  }
  EXPECT_TRUE(watchdog.Expired());
  watchdog.End();
  watchdog.Begin();  // watches nothing more
  std::this_thread::sleep_for(400ms);
  watchdog.End();
  watchdog.Stop();
  EXPECT_EQ(told.load(), 1);
}

}  // namespace
}  // namespace chtets::voice
