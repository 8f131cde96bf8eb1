#include "speech/speech_link.h"

namespace chtets {

void SpeechLink::Speak(const std::string& text, MainForm* focus) {
  if (clipboard_.SetText(text) && focus != nullptr) focus->FocusText1();
  keys_.PressScrollLock();
}

}  // namespace chtets
