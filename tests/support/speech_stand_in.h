#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "support/eventually.h"

// Xlib's own types, declared here so that this header brings in none of its
// macros (None, Bool, Status), which break gtest and Qt.
struct _XDisplay;

namespace chtets::testing {

// An X client of the test on a display: it presses keys through XTest, finds
// and focuses windows, and (when it grabs Scroll Lock) does what a speech
// program does: reads the clipboard's text at every Scroll Lock press.
class SpeechStandIn {
 public:
  using XWindow = unsigned long;  // Window
  using XKeySym = unsigned long;  // KeySym

  SpeechStandIn() = default;
  SpeechStandIn(const SpeechStandIn&) = delete;
  SpeechStandIn& operator=(const SpeechStandIn&) = delete;
  ~SpeechStandIn();

  // Connects to display. grab: hold Scroll Lock (with any modifier) as the
  // speech program would; off when the real one runs beside.
  bool Open(const std::string& display, bool grab = true);

  _XDisplay* display() { return display_; }

  // Handles events until pred holds or patience passes; false on timeout.
  bool PumpUntil(const std::function<bool()>& pred,
                 std::chrono::steady_clock::duration patience = kPatience);

  // The first mapped top-level window whose class is res_class, waiting for
  // it; 0 when none appears.
  XWindow FindWindow(const char* res_class);

  void Focus(XWindow w);

  // The top-level window (a child of the root) that holds the keyboard
  // focus; 0 when none does.
  XWindow FocusedTopLevel();

  // Presses and releases sym, with the modifier keys held around it (e.g.
  // XK_Control_L), through XTest.
  void Press(XKeySym sym, const std::vector<XKeySym>& modifiers = {});
  void Press(XKeySym sym, XKeySym modifier) { Press(sym, std::vector<XKeySym>{modifier}); }

  // Asks w to close, as a window manager's close box does.
  void RequestClose(XWindow w);

  // The clipboard text (UTF-8) at every Scroll Lock press, in order.
  std::vector<std::string> heard;

 private:
  std::string ReadClipboard(unsigned long time);
  std::string TakeProperty();
  XWindow MappedWindowOf(const char* res_class);

  _XDisplay* display_ = nullptr;
  XWindow root_ = 0;
  XWindow window_ = 0;
  unsigned long clipboard_ = 0, utf8_ = 0, property_ = 0;  // Atoms
  unsigned char scroll_lock_ = 0;                          // KeyCode
};

}  // namespace chtets::testing
