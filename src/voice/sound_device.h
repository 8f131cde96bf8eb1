#pragma once

#include <cstdint>
#include <memory>
#include <string>

struct audio_object;

namespace chtets::voice {

// The desktop's default sound output (PulseAudio, PipeWire or ALSA), playing
// 16-bit mono samples.
class SoundDevice {
 public:
  // Opens the device for sample_rate; on failure returns null and says why in
  // *error.
  static std::unique_ptr<SoundDevice> Open(int sample_rate, std::string* error);

  SoundDevice(const SoundDevice&) = delete;
  SoundDevice& operator=(const SoundDevice&) = delete;
  ~SoundDevice();

  // Queues samples for playing; blocks while the device's buffer is full, so
  // a writer is paced by the sound. false when the device failed.
  bool Write(const int16_t* samples, int count);

  // Drops what is queued and not yet heard.
  void Flush();

 private:
  explicit SoundDevice(audio_object* device) : device_(device) {}
  audio_object* device_;
};

}  // namespace chtets::voice
