/*
 * Plays samples through pcaudiolib. Open hands out an object only once the device is open, so
 * Write, Flush and the destructor use device_ without checking it.
 */
#include "voice/sound_device.h"

#include <pcaudiolib/audio.h>

namespace chtets::voice {

std::unique_ptr<SoundDevice> SoundDevice::Open(int sample_rate, std::string* error) {
  audio_object* device = create_audio_device_object(nullptr, "chtets-voice", "Чтец");
  if (device == nullptr) {
    *error = "there is no sound device";
    return nullptr;
  }
  const int status = audio_object_open(device, AUDIO_OBJECT_FORMAT_S16LE, sample_rate, 1);
  // The error text is asked of the device, so it is read before the device is destroyed.
  if (status != 0) {
    *error =
        std::string("the sound device cannot be opened: ") + audio_object_strerror(device, status);
    audio_object_destroy(device);
    return nullptr;
  }
  return std::unique_ptr<SoundDevice>(new SoundDevice(device));
}

SoundDevice::~SoundDevice() {
  audio_object_close(device_);
  audio_object_destroy(device_);
}

bool SoundDevice::Write(const int16_t* samples, int count) {
  // The library takes a size in bytes: 100 samples are passed as 200.
  return audio_object_write(device_, samples, sizeof(int16_t) * count) == 0;
}

void SoundDevice::Flush() { audio_object_flush(device_); }

}  // namespace chtets::voice
