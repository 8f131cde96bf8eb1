// The rate of the voice against the reader's timing: every page of the default
// text, as the reader sends it, said by the espeak-ng voice, and the time the
// reader's built-in coefficients give it. espeak-ng's synthesis is a pure
// computation, so the figures are the same on every run and every machine.

#include <gtest/gtest.h>

#include <cstdio>

#include "base/cp1251.h"
#include "core/memory_form.h"
#include "core/page_assembly.h"
#include "core/text_loader.h"
#include "speech/replacement_table.h"
#include "speech/speak_page_text.h"
#include "storage/settings_file.h"
#include "voice/espeak_synth.h"
#include "voice/speech_script.h"

namespace chtets::voice {
namespace {

// Seconds the voice takes over a speech text: its pieces and its pauses.
double SpokenSeconds(EspeakSynth& synth, const std::string& cp1251) {
  double seconds = 0;
  for (const SpeechStep& step : ParseSpeechScript(Cp1251ToUtf8(cp1251))) {
    if (step.kind == SpeechStep::kPause) {
      seconds += step.tenths / 10.0;
      continue;
    }
    const int64_t samples =
        synth.Synthesize(step.text, [](const int16_t*, int) { return true; }, {});
    EXPECT_GT(samples, 0) << step.text;
    seconds += static_cast<double>(samples) / synth.sample_rate();
  }
  return seconds;
}

TEST(VoiceRateTest, TheReadersCoefficientsPredictEveryPageOfTheDefaultTextWithin15Percent) {
  EspeakSynth synth;
  std::string error;
  ASSERT_TRUE(synth.Open(kEspeakWordsPerMinute, &error)) << error;
  ReaderState defaults;
  DefaultTimings(defaults);
  // The built-in seconds per space, and 0: what a first start without a
  // settings file reads.
  for (const float sec_per_space : {defaults.SecPerSpace, 0.0f}) {
    ReaderState st;
    MemoryForm form;
    st.MainForm = &form;
    DefaultTimings(st);
    st.SecPerSpace = sec_per_space;
    st.TextEncoding = kEncodingDetect;
    LoadReplacementTableFrom(st, CHTETS_SOURCE_DATA "/Zamena.txt");
    ASSERT_TRUE(LoadText(st, CHTETS_SOURCE_DATA "/Kiv.def"));
    for (int page = 1; st.TextEnded == kFalse; ++page) {
      const SpeechText speech = MakeSpeechText(st, st.PageText);
      const double spoken = SpokenSeconds(synth, speech.text);
      const double ratio = speech.seconds / spoken;
      std::printf(
          "%d words a minute, %.4f s a space, page %d: predicted %.2f s, said %.2f s, "
          "ratio %.3f\n",
          kEspeakWordsPerMinute, sec_per_space, page, speech.seconds, spoken, ratio);
      EXPECT_NEAR(ratio, 1.0, 0.15) << "page " << page << ", " << sec_per_space << " s a space";
      st.PageLine = st.CurLine;
      AssemblePage(st);
    }
  }
}

}  // namespace
}  // namespace chtets::voice
