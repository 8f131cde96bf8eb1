#pragma once

#include <cstddef>
#include <cstdint>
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
//   ready  TIME                  presses and the link are heard from now on
//   text   TIME BYTES            a text of BYTES of UTF-8 came to be said, read
//                                from the clipboard on a press or sent by a
//                                reader over the link
//   say    ID START SECONDS TEXT piece ID began at START and lasts SECONDS
//                                (its samples over the sample rate)
//   cut    ID TIME               piece ID was ended by a cancel before its end
//   rate   TIME WPM              from the next piece on the voice speaks at WPM
//                                words a minute
//   voice  TIME NAME             from the next piece on the voice speaks in
//                                voice NAME (empty: its default)
//   word   TEXT OFFSET LENGTH TIME
//                                the word at OFFSET of text TEXT, LENGTH long,
//                                began at TIME
//   end    TEXT TIME             text TEXT was said to its end
//   cutoff TEXT TIME             text TEXT was ended before its end
//   link   TIME CLIENT WHAT...   reader CLIENT (numbered from 1 as they
//                                connect): "up" after its hello, "speak TEXT",
//                                "stop", "rate PERCENT" as answered, and
//                                "down WHY" when it went or was dropped
//
// TEXT of a say line has its backslashes, tabs and line breaks written as
// \\, \t, \n and \r. A TEXT number is the reader's own id of a text sent
// over the link, 0 for a text read on a press. OFFSET and LENGTH count
// characters of the text as it came. A say line is written when the piece's
// synthesis has finished; a piece cut before that has a cut line only. Safe
// to use from several threads.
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
  void Rate(int words_per_minute);
  void Voice(const std::string& name);
  void Word(int64_t text, size_t offset, size_t length);
  void TextEnded(int64_t text);
  void TextCut(int64_t text);
  void Link(int client, const std::string& what);

 private:
  void Write(const std::string& line);

  std::mutex mu_;
  std::FILE* file_ = nullptr;
};

}  // namespace chtets::voice
