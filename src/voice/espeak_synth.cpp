#include "voice/espeak_synth.h"

#include <espeak-ng/espeak_ng.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string_view>

namespace chtets::voice {
namespace {

std::atomic<int> g_normal_words_per_minute{espeakRATE_NORMAL};

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Walks a UTF-8 text forwards from character to character.
class CharCursor {
 public:
  explicit CharCursor(std::string_view text) : text_(text) {}

  // The byte where character chars begins, or the text's size past its end.
  size_t ByteOf(size_t chars) {
    if (chars < chars_) byte_ = chars_ = 0;
    for (; chars_ < chars && byte_ < text_.size(); ++chars_) {
      do ++byte_;
      while (byte_ < text_.size() && IsContinuationByte(text_[byte_]));
    }
    return byte_;
  }

 private:
  std::string_view text_;
  size_t byte_ = 0;
  size_t chars_ = 0;
};

// True where a word ends at byte i of text: an ASCII space or sign, the
// guillemets, or a sign of the General Punctuation block (dashes, quotation
// marks, the ellipsis).
bool IsWordEnd(std::string_view text, size_t i) {
  const auto byte = [&](size_t k) {
    return k < text.size() ? static_cast<unsigned char>(text[k]) : 0;
  };
  const unsigned char c = byte(i);
  if (c < 0x80)
    return !(c >= '0' && c <= '9') && !(c >= 'a' && c <= 'z') && !(c >= 'A' && c <= 'Z');
  if (c == 0xC2) return byte(i + 1) == 0xAB || byte(i + 1) == 0xBB;
  return c == 0xE2 && (byte(i + 1) == 0x80 || byte(i + 1) == 0x81);
}

// The length in characters of the word at byte of text: up to the next space
// or sign. espeak-ng tells a length of 0 for some words, for one in quotation
// marks among them.
size_t WordLengthAt(std::string_view text, size_t byte) {
  size_t chars = 0;
  for (size_t i = byte; i < text.size() && !IsWordEnd(text, i); ++i) {
    chars += IsContinuationByte(text[i]) ? 0 : 1;
  }
  return chars;
}

// What one call of Synthesize shares with the library's callback.
struct Run {
  const EspeakSynth::Consumer* consume;
  const EspeakSynth::WordAt* word_at;
  CharCursor cursor;
  std::string_view text;
  int64_t samples = 0;
  bool stopped = false;
};

void TellWords(Run& run, const espeak_EVENT* event) {
  if (!*run.word_at) return;
  for (; event->type != espeakEVENT_LIST_TERMINATED; ++event) {
    // Its text positions count characters from 1.
    if (event->type != espeakEVENT_WORD || event->text_position < 1) continue;
    const size_t offset = static_cast<size_t>(event->text_position) - 1;
    size_t length = static_cast<size_t>(std::max(event->length, 0));
    if (length == 0) length = WordLengthAt(run.text, run.cursor.ByteOf(offset));
    (*run.word_at)(offset, length, event->audio_position);
  }
}

int OnSamples(short* wav, int count, espeak_EVENT* events) {
  auto* run = static_cast<Run*>(events->user_data);
  if (run == nullptr) return 0;
  TellWords(*run, events);
  if (wav == nullptr || count <= 0) return 0;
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

int EspeakNormalWordsPerMinute() { return g_normal_words_per_minute.load(); }

void SetEspeakNormalWordsPerMinute(int words_per_minute) {
  g_normal_words_per_minute = words_per_minute;
}

bool EspeakSynth::Open(int words_per_minute, std::string* error) {
  espeak_ng_STATUS status = StartLibrary();
  if (status != ENS_OK) {
    *error = "espeak-ng cannot load its voice data: " + StatusText(status);
    return false;
  }
  status = espeak_ng_SetVoiceByName("ru");
  if (status != ENS_OK || !SetRate(words_per_minute)) {
    *error = "espeak-ng has no Russian voice: " + StatusText(status);
    return false;
  }
  espeak_SetSynthCallback(OnSamples);
  sample_rate_ = espeak_ng_GetSampleRate();
  return sample_rate_ > 0;
}

bool EspeakSynth::SetRate(int words_per_minute) {
  return espeak_ng_SetParameter(espeakRATE, words_per_minute, 0) == ENS_OK;
}

std::vector<std::string> EspeakSynth::RussianVoices() const {
  std::vector<std::string> names;
  if (sample_rate_ <= 0) return names;
  espeak_VOICE russian{};
  russian.languages = "ru";
  for (const espeak_VOICE* const* v = espeak_ListVoices(&russian); v != nullptr && *v != nullptr;
       ++v) {
    const char* id = (*v)->identifier;
    if (id == nullptr) continue;
    const char* slash = std::strrchr(id, '/');
    names.push_back(slash == nullptr ? id : slash + 1);
  }
  espeak_VOICE variant{};
  variant.languages = "variant";
  for (const espeak_VOICE* const* v = espeak_ListVoices(&variant); v != nullptr && *v != nullptr;
       ++v) {
    const char* id = (*v)->identifier;
    if (id == nullptr) continue;
    const char* slash = std::strrchr(id, '/');
    names.push_back(std::string("ru+") + (slash == nullptr ? id : slash + 1));
  }
  return names;
}

bool EspeakSynth::SetVoice(const std::string& voice, int words_per_minute) {
  // Choosing a voice sets its own rate: the rate goes again after it.
  return espeak_ng_SetVoiceByName(voice.c_str()) == ENS_OK && SetRate(words_per_minute);
}

int64_t EspeakSynth::Synthesize(const std::string& utf8, const Consumer& consume,
                                const WordAt& word_at) {
  if (sample_rate_ <= 0) return -1;
  Run run{&consume, &word_at, CharCursor(utf8), utf8};
  const espeak_ng_STATUS status = espeak_ng_Synthesize(
      utf8.c_str(), utf8.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, &run);
  if (status != ENS_OK || run.stopped) return -1;
  return run.samples;
}

}  // namespace chtets::voice
