/*
 * Speaks queued pieces one after another on a worker thread. Speak queues a piece with the voice
 * of that moment; Work takes it, applies voice and rate, and Say synthesizes it, writes the
 * samples to the device if there is one and tells each word when its time comes. Cancel and the
 * destructor raise cut_upto_, which Say checks as samples arrive and while it waits for the
 * piece's end.
 */
#include "voice/espeak_engine.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace chtets::voice {

using Clock = std::chrono::steady_clock;

namespace {
constexpr std::string_view kVoicePrefix = "espeak-ng/";
}  // namespace

std::unique_ptr<EspeakEngine> EspeakEngine::Open(bool sound, SpeechLog* log, PieceDone done,
                                                 WordBegun word, std::string* error) {
  std::unique_ptr<EspeakEngine> engine(new EspeakEngine(log, std::move(done), std::move(word)));
  if (!engine->synth_.Open(kEspeakWordsPerMinute, error)) return nullptr;
  for (const std::string& voice : engine->synth_.RussianVoices())
    engine->voices_.push_back({std::string(kVoicePrefix) + voice, "ru"});
  if (sound) {
    engine->device_ = SoundDevice::Open(engine->synth_.sample_rate(), error);
    if (engine->device_ == nullptr) return nullptr;
  }
  // Started last, when synth_ and device_, which Work uses without taking mu_, are ready. An early
  // return above leaves no thread, which the destructor's joinable() allows for.
  engine->worker_ = std::thread(&EspeakEngine::Work, engine.get());
  return engine;
}

EspeakEngine::~EspeakEngine() {
  {
    std::lock_guard<std::mutex> lock(mu_);
    quit_ = true;
    // quit_ stops Work between pieces; the cut also ends the piece being said, so that join() does
    // not wait out its sound.
    cut_upto_ = last_id_;
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
}

int EspeakEngine::Speak(const std::string& utf8, Urgency /*urgency*/) {
  std::lock_guard<std::mutex> lock(mu_);
  queue_.push_back({++last_id_, utf8, voice_});
  wake_.notify_all();
  return last_id_;
}

void EspeakEngine::Cancel() {
  std::lock_guard<std::mutex> lock(mu_);
  // The queue is left alone: with ids up to 7 given out, 7 and earlier are cut, the worker still
  // takes them off but Say returns at once, and the next piece, 8, is spoken.
  cut_upto_ = last_id_;
  wake_.notify_all();
}

void EspeakEngine::SetSpeed(const Speed& speed) {
  // Multiplied in 64 bits, then cut down to a whole number: a normal rate of 175 at 150 percent
  // would give 262 before the clamp.
  const int wanted =
      speed.fixed_for_estimate
          ? kEspeakWordsPerMinute
          : static_cast<int>(int64_t{EspeakNormalWordsPerMinute()} * speed.percent / 100);
  // Work reads rate_ at the start of a piece, so a new speed reaches pieces already queued, while
  // a new voice reaches only those queued after it.
  rate_ = std::clamp(wanted, kEspeakSlowestWordsPerMinute, kEspeakFastestWordsPerMinute);
}

bool EspeakEngine::SetVoice(const std::string& name) {
  if (!name.empty() &&
      std::find(voices_.begin(), voices_.end(), VoiceName{name, "ru"}) == voices_.end())
    return false;
  std::lock_guard<std::mutex> lock(mu_);
  voice_ = name.empty() ? "" : name.substr(kVoicePrefix.size());
  return true;
}

void EspeakEngine::ApplyVoice(const std::string& voice) {
  if (voice == voice_applied_ || !synth_.SetVoice(voice.empty() ? "ru" : voice, rate_applied_))
    return;
  voice_applied_ = voice;
  if (log_ != nullptr) log_->Voice(voice.empty() ? "" : std::string(kVoicePrefix) + voice);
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
    ApplyVoice(piece.voice);
    ApplyRate();
    if (Say(piece)) {
      done_(piece.id);
    } else if (log_ != nullptr) {
      log_->Cut(piece.id);
    }
  }
}

void EspeakEngine::ApplyRate() {
  const int rate = rate_.load();
  if (rate == rate_applied_ || !synth_.SetRate(rate)) return;
  rate_applied_ = rate;
  if (log_ != nullptr) log_->Rate(rate);
}

void EspeakEngine::TellWordsDue(int piece, std::deque<Word>& words, Clock::time_point start) {
  const Clock::time_point now = Clock::now();
  while (!words.empty() && start + std::chrono::milliseconds(words.front().ms) <= now) {
    // Told without mu_ held: the listener may hold a lock of its own while it calls Speak, which
    // takes mu_, and the two threads could wait for each other.
    if (word_) word_(piece, words.front().offset, words.front().length);
    words.pop_front();
  }
}

bool EspeakEngine::Say(const Piece& piece) {
  if (IsCut(piece.id)) return false;
  const double start = MonotonicSeconds();
  const auto start_time = Clock::now();
  std::deque<Word> words;
  const int64_t samples = synth_.Synthesize(
      piece.text,
      [&](const int16_t* wav, int count) {
        if (IsCut(piece.id)) return false;
        TellWordsDue(piece.id, words, start_time);
        if (device_ == nullptr) return true;
        const bool written = device_->Write(wav, count);
        // One line for a device that stops working, not one for every piece.
        if (!written && device_working_)
          std::fprintf(stderr, "chtets-voice: the sound device failed\n");
        device_working_ = written;
        return written;
      },
      [&](size_t offset, size_t length, int ms) {
        words.push_back({offset, length, ms});
      });
  if (samples < 0) {
    if (device_ != nullptr && IsCut(piece.id)) device_->Flush();
    return !IsCut(piece.id);  // a failed piece counts as said, so the rest goes on
  }
  const double seconds = static_cast<double>(samples) / synth_.sample_rate();
  if (log_ != nullptr) log_->Said(piece.id, start, seconds, piece.text);
  // A device takes the last samples ahead of playing them; without one this
  // is the whole of the piece's time. The words still to come are told on the
  // way, each at its time.
  const auto end = start_time + std::chrono::duration_cast<Clock::duration>(
                                    std::chrono::duration<double>(seconds));
  for (;;) {
    TellWordsDue(piece.id, words, start_time);
    if (Clock::now() >= end) return true;
    // Sleeps until the next word or the end, whichever is first: with words due at 300 and 700 ms
    // and the end at 1000, it wakes at 300, 700 and 1000. A cut or quit ends the sleep early.
    const auto next = words.empty()
                          ? end
                          : std::min(end, start_time + std::chrono::milliseconds(words.front().ms));
    std::unique_lock<std::mutex> lock(mu_);
    if (wake_.wait_until(lock, next, [&] { return quit_ || IsCut(piece.id); })) break;
  }
  if (device_ != nullptr) device_->Flush();
  return false;
}

}  // namespace chtets::voice
