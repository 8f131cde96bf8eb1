#include "voice/espeak_engine.h"

#include <chrono>
#include <cstdio>

namespace chtets::voice {

std::unique_ptr<EspeakEngine> EspeakEngine::Open(bool sound, SpeechLog* log, PieceDone done,
                                                 std::string* error) {
  std::unique_ptr<EspeakEngine> engine(new EspeakEngine(log, std::move(done)));
  if (!engine->synth_.Open(kEspeakWordsPerMinute, error)) return nullptr;
  if (sound) {
    engine->device_ = SoundDevice::Open(engine->synth_.sample_rate(), error);
    if (engine->device_ == nullptr) return nullptr;
  }
  engine->worker_ = std::thread(&EspeakEngine::Work, engine.get());
  return engine;
}

EspeakEngine::~EspeakEngine() {
  {
    std::lock_guard<std::mutex> lock(mu_);
    quit_ = true;
    cut_upto_ = last_id_;
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
}

int EspeakEngine::Speak(const std::string& utf8) {
  std::lock_guard<std::mutex> lock(mu_);
  queue_.push_back({++last_id_, utf8});
  wake_.notify_all();
  return last_id_;
}

void EspeakEngine::Cancel() {
  std::lock_guard<std::mutex> lock(mu_);
  cut_upto_ = last_id_;
  wake_.notify_all();
}

void EspeakEngine::Work() {
  for (;;) {
    Piece piece;
    {
      std::unique_lock<std::mutex> lock(mu_);
      wake_.wait(lock, [this] { return quit_ || !queue_.empty(); });
      if (quit_) return;
      piece = std::move(queue_.front());
      queue_.pop_front();
    }
    if (Say(piece)) {
      done_(piece.id);
    } else if (log_ != nullptr) {
      log_->Cut(piece.id);
    }
  }
}

bool EspeakEngine::Say(const Piece& piece) {
  if (IsCut(piece.id)) return false;
  const double start = MonotonicSeconds();
  const auto start_time = std::chrono::steady_clock::now();
  const int64_t samples = synth_.Synthesize(piece.text, [&](const int16_t* wav, int count) {
    if (IsCut(piece.id)) return false;
    if (device_ == nullptr) return true;
    const bool written = device_->Write(wav, count);
    // One line for a device that stops working, not one for every piece.
    if (!written && device_working_)
      std::fprintf(stderr, "chtets-voice: the sound device failed\n");
    device_working_ = written;
    return written;
  });
  if (samples < 0) {
    if (device_ != nullptr && IsCut(piece.id)) device_->Flush();
    return !IsCut(piece.id);  // a failed piece counts as said, so the rest goes on
  }
  const double seconds = static_cast<double>(samples) / synth_.sample_rate();
  if (log_ != nullptr) log_->Said(piece.id, start, seconds, piece.text);
  // A device takes the last samples ahead of playing them; without one this
  // is the whole of the piece's time.
  const auto end = start_time + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                    std::chrono::duration<double>(seconds));
  std::unique_lock<std::mutex> lock(mu_);
  wake_.wait_until(lock, end, [&] { return quit_ || IsCut(piece.id); });
  if (!IsCut(piece.id)) return true;
  if (device_ != nullptr) device_->Flush();
  return false;
}

}  // namespace chtets::voice
