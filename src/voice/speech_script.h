#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace chtets::voice {

// One step of speaking a clipboard text: a piece to say, or a silence.
struct SpeechStep {
  enum Kind { kSay, kPause };
  Kind kind = kSay;
  std::string text;  // kSay: UTF-8, never empty, no spaces at either end
  int tenths = 0;    // kPause: length of the silence in tenths of a second, > 0

  bool operator==(const SpeechStep&) const = default;
};

// A piece is never longer than this many bytes: a text of several megabytes
// goes to the engine in parts, so that none of them holds it up for long.
inline constexpr size_t kMaxPieceBytes = 32 * 1024;

// A brace command holds at most this many bytes between its braces; a longer
// span is ordinary text, so that a stray brace cannot swallow a page.
inline constexpr size_t kMaxCommandBytes = 40;

// Cuts utf8 at its brace commands. "{wait N}" (N decimal digits, letter case
// and spaces inside the braces free) becomes a pause of N tenths of a second;
// every other brace command is dropped and the text on both sides of it joins
// up. The text between commands becomes kSay steps of at most kMaxPieceBytes,
// cut at white space where there is one; text with no letter, digit or other
// non-ASCII character in it (spaces, punctuation alone) is not said.
// A pause of 0 tenths is dropped; N beyond the range of int saturates.
std::vector<SpeechStep> ParseSpeechScript(std::string_view utf8);

}  // namespace chtets::voice
