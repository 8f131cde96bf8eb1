#pragma once

#include <string>

#include "core/main_form.h"
#include "platform/clipboard.h"
#include "platform/key_presser.h"

namespace chtets {

// The whole contract with the speech program: a text on the clipboard, then
// one press of Scroll Lock, its hot key. Nothing ever comes back.
class SpeechLink {
 public:
  SpeechLink(Clipboard& clipboard, KeyPresser& keys) : clipboard_(clipboard), keys_(keys) {}

  // Puts text on the clipboard, then presses Scroll Lock. When focus is given
  // and the clipboard took the text, focus's Text1 gets the keyboard focus
  // before the key. The key is pressed whatever happened before it.
  void Speak(const std::string& text, MainForm* focus = nullptr);

  // Ends the speech in progress: a text of one space.
  void Silence() { Speak(" "); }

 private:
  Clipboard& clipboard_;
  KeyPresser& keys_;
};

}  // namespace chtets
