#include "voice/espeak_synth.h"

#include <espeak-ng/espeak_ng.h>

namespace chtets::voice {
namespace {

// What one call of Synthesize shares with the library's callback.
struct Run {
  const EspeakSynth::Consumer* consume;
  int64_t samples = 0;
  bool stopped = false;
};

int OnSamples(short* wav, int count, espeak_EVENT* events) {
  auto* run = static_cast<Run*>(events->user_data);
  if (run == nullptr || wav == nullptr || count <= 0) return 0;
  if (!(*run->consume)(wav, count)) {
    run->stopped = true;
    return 1;
  }
  run->samples += count;
  return 0;
}

std::string StatusText(espeak_ng_STATUS status) {
  char text[512];
  espeak_ng_GetStatusCodeMessage(status, text, sizeof(text));
  return text;
}

// The library cannot be started again once it has been ended (the second end
// hangs), so it is started once and left running to the end of the process.
espeak_ng_STATUS StartLibrary() {
  static const espeak_ng_STATUS status = [] {
    espeak_ng_InitializePath(nullptr);
    espeak_ng_ERROR_CONTEXT context = nullptr;
    espeak_ng_STATUS started = espeak_ng_Initialize(&context);
    espeak_ng_ClearErrorContext(&context);
    if (started == ENS_OK) {
      started = espeak_ng_InitializeOutput(ENOUTPUT_MODE_SYNCHRONOUS, 0, nullptr);
    }
    return started;
  }();
  return status;
}

}  // namespace

bool EspeakSynth::Open(int words_per_minute, std::string* error) {
  espeak_ng_STATUS status = StartLibrary();
  if (status != ENS_OK) {
    *error = "espeak-ng cannot load its voice data: " + StatusText(status);
    return false;
  }
  status = espeak_ng_SetVoiceByName("ru");
  if (status == ENS_OK) status = espeak_ng_SetParameter(espeakRATE, words_per_minute, 0);
  if (status != ENS_OK) {
    *error = "espeak-ng has no Russian voice: " + StatusText(status);
    return false;
  }
  espeak_SetSynthCallback(OnSamples);
  sample_rate_ = espeak_ng_GetSampleRate();
  return sample_rate_ > 0;
}

int64_t EspeakSynth::Synthesize(const std::string& utf8, const Consumer& consume) {
  if (sample_rate_ <= 0) return -1;
  Run run{&consume};
  const espeak_ng_STATUS status = espeak_ng_Synthesize(
      utf8.c_str(), utf8.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, &run);
  if (status != ENS_OK || run.stopped) return -1;
  return run.samples;
}

}  // namespace chtets::voice
