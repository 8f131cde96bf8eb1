#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "voice/speech_engine.h"

namespace chtets::voice {

// How long speech-dispatcher may go without sending a byte of an answer
// while its voices are listed. A listing is a long answer (the espeak-ng
// module alone has some 13000 voices), so this is not the speaking
// patience: a slow list is no sign of a frozen service.
inline constexpr std::chrono::milliseconds kSpeechdListPatience{5000};
// However the service trickles, a listing ends after this.
inline constexpr std::chrono::milliseconds kSpeechdListLimit{30000};

// What a listing found: every output module's Russian voices, "MODULE/VOICE"
// with the language the module gives, in the service's order. trouble is
// empty when every module answered in full, else why not, in a few words;
// voices then holds what came before it.
struct SpeechdVoices {
  std::vector<VoiceName> voices;
  std::string trouble;
};

// The voice of one line of the service's voice list ("NAME\tLANGUAGE\tVARIANT",
// without its code) as module offers it; nullopt for a line that names no
// voice, or one for another language than Russian.
std::optional<VoiceName> RussianVoiceOf(std::string_view module, std::string_view line);

// Lists the voices over a connection of its own to the service at
// SPEECHD_ADDRESS (or the service's default address), so that the settings
// of the connection that speaks are left alone. It speaks SSIP itself rather
// than through libspeechd: libspeechd's reading of so long an answer takes
// seconds, and a call into it that the service never answers cannot be
// ended. When stop_fd (may be -1) becomes readable the listing ends at once
// with what it has.
SpeechdVoices ListSpeechdVoices(std::chrono::milliseconds patience, std::chrono::milliseconds limit,
                                int stop_fd);

}  // namespace chtets::voice
