#pragma once

#include <cstdio>
#include <mutex>
#include <string>

namespace chtets::voice {

// Seconds on CLOCK_MONOTONIC, the clock std::chrono::steady_clock reads, so
// that another process can compare its own readings with the log's.
double MonotonicSeconds();

// What the test engine heard and said, one tab-separated line per event,
// written through at once so that a test can read it while the program runs:
//
//   ready  TIME                  the hot key is held; presses are heard now
//   text   TIME BYTES            a press read BYTES of UTF-8 from the clipboard
//   say    ID START SECONDS TEXT piece ID began at START and lasts SECONDS
//                                (its samples over the sample rate)
//   cut    ID TIME               piece ID was ended by a cancel before its end
//
// TEXT has its backslashes, tabs and line breaks written as \\, \t, \n and \r.
// A say line is written when the piece's synthesis has finished; a piece cut
// before that has a cut line only. Safe to use from several threads.
class SpeechLog {
 public:
  SpeechLog() = default;
  SpeechLog(const SpeechLog&) = delete;
  SpeechLog& operator=(const SpeechLog&) = delete;
  ~SpeechLog();

  // Creates or empties the file at path; false with *error when it cannot.
  bool Open(const std::string& path, std::string* error);

  void Ready();
  void TextRead(size_t bytes);
  void Said(int id, double start, double seconds, const std::string& text);
  void Cut(int id);

 private:
  void Write(const std::string& line);

  std::mutex mu_;
  std::FILE* file_ = nullptr;
};

}  // namespace chtets::voice
