#pragma once

#include <string>

#include "core/reader_state.h"

namespace chtets {

// The speech text of a piece of page text, as SpeakPageText sends it.
struct SpeechText {
  std::string text;     // what goes to the clipboard (CP1251)
  float seconds = 0;    // the estimated speaking time
  bool sent = false;    // false for an empty given text: nothing is sent
};

// Builds the speech text of text (lower case, punctuation spaced, line breaks
// as spaces or sentence ends, "%" spoken, spaced-out words joined, the
// replacement table applied) and its speaking time, without sending it and
// without touching the state.
SpeechText MakeSpeechText(const ReaderState& st, const std::string& text);

// Sends the speech text of text to the speech program and sets PageSeconds
// and CaretSpeed from it. An empty text sends nothing and changes nothing.
// Text1 takes the focus before the key unless Check3 ("NoKeep") is ticked.
void SpeakPageText(ReaderState& st, const std::string& text);

}  // namespace chtets
