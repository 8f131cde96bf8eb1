#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <cstddef>
#include <string>

namespace chtets::voice {

// The clipboard is read up to this many bytes; a longer text loses its end.
inline constexpr size_t kMaxClipboardBytes = 32 * 1024 * 1024;

// Reads X11's CLIPBOARD selection as UTF-8 text, asking its owner for
// UTF8_STRING on a hidden window of its own and taking a large text in parts
// (INCR) when the owner sends it so.
class XClipboard {
 public:
  enum class Outcome {
    kText,      // text holds what the clipboard holds
    kNoText,    // empty clipboard, or one that holds no text (a picture)
    kNoAnswer,  // the owner did not answer in time
    kAborted,   // the abort descriptor became readable
    kGone,      // the display's connection broke
  };
  struct Result {
    Outcome outcome = Outcome::kNoText;
    std::string text;  // well-formed UTF-8
    bool cut = false;  // the text went past kMaxClipboardBytes and lost its end
  };

  // Creates the hidden window; display must outlive this reader.
  explicit XClipboard(Display* display);
  XClipboard(const XClipboard&) = delete;
  XClipboard& operator=(const XClipboard&) = delete;
  ~XClipboard();

  // Reads the clipboard as of time when, the time of the event that asks for
  // it. Waits at most timeout for each answer of the owner, and stops early
  // when abort_fd (if >= 0) becomes readable. Other events stay queued.
  Result Read(Time when, std::chrono::milliseconds timeout, int abort_fd);

 private:
  enum class Wait { kEvent, kTimeout, kAborted, kGone };
  enum class Take { kTaken, kAbsent, kNotText };

  Wait WaitFor(int type, std::chrono::milliseconds timeout, int abort_fd, XEvent* event);
  // Takes the property's value, appending at most the room left under the
  // limit, and deletes the property. kNotText when it holds neither 8-bit
  // data nor INCR.
  Take TakeProperty(Atom* type, std::string* data, bool* cut);
  Result ReadIncrementally(std::chrono::milliseconds timeout, int abort_fd);
  std::string AsUtf8(Atom type, const std::string& data) const;
  void DiscardStaleAnswers();
  static Result Only(Outcome outcome);
  // The outcome of a wait that brought no event.
  static Outcome OutcomeOf(Wait wait);

  Display* display_;
  Window window_;
  Atom clipboard_, utf8_string_, incr_, property_;
};

}  // namespace chtets::voice
