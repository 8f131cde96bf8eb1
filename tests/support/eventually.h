#pragma once

#include <chrono>
#include <thread>

namespace chtets::testing {

// Generous: a loaded machine may take long to start a Qt program. Nothing is
// timed against it; it only bounds a wait for something that must happen.
inline constexpr std::chrono::seconds kPatience{60};

// Polls until ready() holds or patience runs out; what ready() says last.
template <typename Ready>
bool Eventually(Ready ready, std::chrono::steady_clock::duration patience = kPatience) {
  using namespace std::chrono_literals;
  for (auto deadline = std::chrono::steady_clock::now() + patience;
       std::chrono::steady_clock::now() < deadline; std::this_thread::sleep_for(20ms)) {
    if (ready()) return true;
  }
  return ready();
}

}  // namespace chtets::testing
