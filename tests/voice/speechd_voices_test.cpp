// Reading speech-dispatcher's voice list: which lines are Russian voices.

#include "voice/speechd_voices.h"

#include <gtest/gtest.h>

namespace chtets::voice {
namespace {

// The language field decides, not the name: ru passes alone or with a region after - or _, while
// rue and rup, which merely begin with ru, do not. The third field may be absent, as for irina,
// but an empty name or a missing language gives no voice.
TEST(SpeechdVoicesTest, OnlyRussianVoicesAreTakenNamedByTheirModule) {
  const struct {
    const char* line;
    std::optional<VoiceName> voice;
  } cases[] = {
      {"Russian\tru\tnone", VoiceName{"espeak-ng/Russian", "ru"}},
      {"Russian+Annie\tru\tAnnie", VoiceName{"espeak-ng/Russian+Annie", "ru"}},
      {"Russian_Latvia\tru-LV\tnone", VoiceName{"espeak-ng/Russian_Latvia", "ru-LV"}},
      {"irina\tru_RU", VoiceName{"espeak-ng/irina", "ru_RU"}},
      {"Rusyn\true\tnone", std::nullopt},
      {"Aromanian\trup\tnone", std::nullopt},
      {"English\ten\tnone", std::nullopt},
      {"\tru\tnone", std::nullopt},
      {"Russian", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(RussianVoiceOf("espeak-ng", c.line), c.voice) << c.line;
}

}  // namespace
}  // namespace chtets::voice
