/*
 * Gathers the voices reported over the link and hands them to the voice menu. OpenVoiceMenu
 * empties the lists and sets voices_asked; voice and in-use reports then fill them until
 * voices-end clears the flag. While it is clear, these reports are consumed without effect.
 */
#include "reading/voice_menu.h"

#include "base/cp1251.h"
#include "reading/captions.h"
#include "reading/feedback.h"
#include "reading/reading_clock.h"
#include "speech/speech_link.h"

namespace chtets {

void OpenVoiceMenu(Reader& r) {
  // StartStop toggles, so calling it while already stopped would start reading.
  if (r.st.Stopped == kFalse) StartStop(r);
  r.voice_names.clear();
  r.voice_in_use.clear();
  // With no windows the link is not asked at all.
  r.voices_asked = r.windows != nullptr && r.st.Speech->AskVoices();
  if (!r.voices_asked) Say(r, Phrase(Said::kVoiceNotOurs));
}

bool OnVoiceMenuReport(Reader& r, const link::Message& m) {
  switch (m.kind) {
    case link::Kind::kVoice:
      if (r.voices_asked) r.voice_names.push_back(m.name);
      return true;
    case link::Kind::kInUse:
      if (r.voices_asked) r.voice_in_use = m.name;
      return true;
    case link::Kind::kVoicesEnd:
      if (!r.voices_asked) return true;
      r.voices_asked = false;
      if (r.voice_names.empty() || r.windows == nullptr) {
        Say(r, Phrase(Said::kVoiceNotOurs));
        return true;
      }
      r.st.MainForm->SetWindowEnabled(false);
      r.windows->ShowVoiceMenu(r.voice_names, r.voice_in_use);
      return true;
    case link::Kind::kChosen:
      Say(r, Phrase(Said::kVoiceChosen) +
                 (m.name.empty() ? Phrase(Said::kVoiceDefault) : Utf8ToCp1251(m.name)));
      return true;
    default:
      return false;
  }
}

}  // namespace chtets
