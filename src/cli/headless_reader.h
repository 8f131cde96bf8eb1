#pragma once

#include <string>

#include "core/memory_form.h"
#include "core/reader_state.h"
#include "base/clipboard.h"
#include "base/key_presser.h"
#include "speech/speech_link.h"

namespace chtets::cli {

// The reader without a screen: the state wired to a main window in memory
// and to a clipboard that keeps the last speech text it was handed.
class HeadlessReader {
 public:
  HeadlessReader();
  HeadlessReader(const HeadlessReader&) = delete;
  HeadlessReader& operator=(const HeadlessReader&) = delete;

  ReaderState st;
  MemoryForm form;

  // The text the speech program was last handed, and whether any was.
  const std::string& spoken() const { return clipboard_.text; }
  bool any_spoken() const { return clipboard_.set; }
  void ForgetSpoken() { clipboard_ = {}; }

 private:
  struct KeptClipboard : Clipboard {
    std::string text;
    bool set = false;
    bool SetText(const std::string& t) override {
      text = t;
      set = true;
      return true;
    }
    std::string Text() override { return text; }
  };
  struct NoKeys : KeyPresser {
    void PressScrollLock() override {}
  };

  KeptClipboard clipboard_;
  NoKeys keys_;
  SpeechLink speech_{clipboard_, keys_};
};

}  // namespace chtets::cli
