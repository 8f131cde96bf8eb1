/*
 * Writes speech events as tab-separated lines to a file that another process can follow. The event
 * methods build one line each, mostly stamped with the monotonic clock at that moment, and pass it
 * to Write, which holds the lock and flushes. Open sets the file outside that lock, so it has to
 * finish before other threads log.
 */
#include "voice/speech_log.h"

#include <cerrno>
#include <cstring>
#include <ctime>

#include "base/voice_link.h"

namespace chtets::voice {
namespace {

std::string Seconds(double s) {
  char text[32];
  // Six decimals keep microseconds: 12.5 becomes 12.500000.
  std::snprintf(text, sizeof(text), "%.6f", s);
  return text;
}

}  // namespace

double MonotonicSeconds() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

SpeechLog::~SpeechLog() {
  if (file_ != nullptr) std::fclose(file_);
}

bool SpeechLog::Open(const std::string& path, std::string* error) {
  // The w empties an existing log; the e, a glibc extension, keeps the open file from passing to
  // programs this process executes.
  file_ = std::fopen(path.c_str(), "we");
  if (file_ == nullptr) {
    *error = "cannot write the log " + path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

void SpeechLog::Ready() { Write("ready\t" + Seconds(MonotonicSeconds())); }

void SpeechLog::TextRead(size_t bytes) {
  Write("text\t" + Seconds(MonotonicSeconds()) + "\t" + std::to_string(bytes));
}

void SpeechLog::Said(int id, double start, double seconds, const std::string& text) {
  // Of this line's fields only the text can hold tabs or line breaks, which would split the line,
  // so it alone is escaped.
  Write("say\t" + std::to_string(id) + "\t" + Seconds(start) + "\t" + Seconds(seconds) + "\t" +
        link::EscapeField(text));
}

void SpeechLog::Cut(int id) {
  Write("cut\t" + std::to_string(id) + "\t" + Seconds(MonotonicSeconds()));
}

void SpeechLog::Rate(int words_per_minute) {
  Write("rate\t" + Seconds(MonotonicSeconds()) + "\t" + std::to_string(words_per_minute));
}

void SpeechLog::Voice(const std::string& name) {
  Write("voice\t" + Seconds(MonotonicSeconds()) + "\t" + name);
}

void SpeechLog::Word(int64_t text, size_t offset, size_t length) {
  Write("word\t" + std::to_string(text) + "\t" + std::to_string(offset) + "\t" +
        std::to_string(length) + "\t" + Seconds(MonotonicSeconds()));
}

void SpeechLog::TextEnded(int64_t text) {
  Write("end\t" + std::to_string(text) + "\t" + Seconds(MonotonicSeconds()));
}

void SpeechLog::TextCut(int64_t text) {
  Write("cutoff\t" + std::to_string(text) + "\t" + Seconds(MonotonicSeconds()));
}

void SpeechLog::Link(int client, const std::string& what) {
  Write("link\t" + Seconds(MonotonicSeconds()) + "\t" + std::to_string(client) + "\t" + what);
}

void SpeechLog::Write(const std::string& line) {
  std::lock_guard<std::mutex> lock(mu_);
  // Until a file is open, events are dropped silently, so callers need not ask whether there is a
  // log.
  if (file_ == nullptr) return;
  std::fputs(line.c_str(), file_);
  std::fputc('\n', file_);
  std::fflush(file_);
}

}  // namespace chtets::voice
