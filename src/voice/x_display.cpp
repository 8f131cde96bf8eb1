#include "voice/x_display.h"

#include <atomic>

namespace chtets::voice {
namespace {

std::atomic<bool> g_gone{false};
int g_last_error = 0;

int OnXError(Display* /*display*/, XErrorEvent* event) {
  g_last_error = event->error_code;
  return 0;
}

int OnXIOError(Display* /*display*/) { return 0; }

// Returning from here, rather than exiting as Xlib would, leaves the display
// marked broken: every later call on it returns at once, and the event loop
// ends the program in order.
void OnConnectionLost(Display* /*display*/, void* /*data*/) { g_gone = true; }

}  // namespace

Display* OpenXDisplay(std::string* error) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    const char* name = XDisplayName(nullptr);
    if (name == nullptr || name[0] == '\0') {
      *error = "there is no X display: DISPLAY is not set";
    } else {
      *error = std::string("cannot open the X display \"") + name + "\"";
    }
    return nullptr;
  }
  XSetErrorHandler(OnXError);
  XSetIOErrorHandler(OnXIOError);
  XSetIOErrorExitHandler(display, OnConnectionLost, nullptr);
  return display;
}

bool XDisplayGone() { return g_gone; }

void ClearXError() { g_last_error = 0; }

int LastXError() { return g_last_error; }

}  // namespace chtets::voice
