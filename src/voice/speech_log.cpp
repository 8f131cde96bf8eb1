#include "voice/speech_log.h"

#include <cerrno>
#include <cstring>
#include <ctime>

namespace chtets::voice {
namespace {

std::string Seconds(double s) {
  char text[32];
  std::snprintf(text, sizeof(text), "%.6f", s);
  return text;
}

std::string Escaped(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
    }
  }
  return out;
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
  Write("say\t" + std::to_string(id) + "\t" + Seconds(start) + "\t" + Seconds(seconds) + "\t" +
        Escaped(text));
}

void SpeechLog::Cut(int id) {
  Write("cut\t" + std::to_string(id) + "\t" + Seconds(MonotonicSeconds()));
}

void SpeechLog::Write(const std::string& line) {
  std::lock_guard<std::mutex> lock(mu_);
  if (file_ == nullptr) return;
  std::fputs(line.c_str(), file_);
  std::fputc('\n', file_);
  std::fflush(file_);
}

}  // namespace chtets::voice
