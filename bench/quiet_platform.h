#pragma once

#include <string>

#include "base/clipboard.h"
#include "base/clock.h"
#include "base/key_presser.h"

namespace chtets::bench {

// A clipboard, a Scroll Lock and a clock that go nowhere, so that a
// benchmark measures the reader alone.
struct NullClipboard : Clipboard {
  bool SetText(const std::string&) override { return true; }
  std::string Text() override { return {}; }
};

struct NullKeys : KeyPresser {
  void PressScrollLock() override {}
};

struct SetClock : Clock {
  float now = 0;
  float SecondsSinceMidnight() override { return now; }
};

}  // namespace chtets::bench
