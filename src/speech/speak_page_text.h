#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/reader_state.h"

namespace chtets {

// The speech text of a piece of page text, as SpeakPageText sends it.
struct SpeechText {
  std::string text;   // what goes to the speech program (CP1251)
  float seconds = 0;  // the estimated speaking time
  bool sent = false;  // false for an empty given text: nothing is sent
  // For each character of text, the offset in the given text of the
  // character it was made from: a letter's own place, a replacement's the
  // place of the first character it replaced, an added space or mark the
  // place of what caused it.
  std::vector<int32_t> origins;
  int64_t link_id = 0;  // the ID it went under over the voice link, 0 if none
};

// Builds the speech text of text (lower case, punctuation spaced, line breaks
// as spaces or sentence ends, "%" spoken, spaced-out words joined, the
// replacement table applied; in a FictionBook or EPUB a note's mark, "[1]",
// "[12]", "[*]", left out) and its speaking time, without sending it and
// without touching the state.
//
// The time is the sum of SecPerLetter, SecPerDigit, SecPerPunct and
// SecPerSpace over the speech text, added up in a float, times PageMul plus
// PageAdd, plus 2 seconds when CurLine is less than 50 lines from LineCount.
// A text with nothing to speak gives the text " " (silence). A text of any
// length is handled whole; only the replacement table is held back from
// making the speech text longer than kMaxSpeechLength.
SpeechText MakeSpeechText(const ReaderState& st, const std::string& text);

// Sends the speech text of text to the speech program and sets PageSeconds
// and CaretSpeed from it: CaretSpeed is the length of text over PageSeconds,
// left as it was when PageSeconds is 0. An empty text sends nothing and
// changes nothing.
// Text1 takes the focus before the key unless Check3 ("NoKeep") is ticked.
// Returns what was sent (not sent: nothing was).
SpeechText SpeakPageText(ReaderState& st, const std::string& text);

}  // namespace chtets
