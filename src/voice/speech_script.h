#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace chtets::voice {

// One step of speaking a clipboard text: a piece to say, or a silence.
struct SpeechStep {
  // From character at of text on, the characters are those of the whole
  // text from its character whole on (both counted in code points from 0).
  struct Span {
    size_t at = 0;
    size_t whole = 0;
    bool operator==(const Span&) const = default;
  };

  enum Kind { kSay, kPause };
  Kind kind = kSay;
  std::string text;  // kSay: UTF-8, never empty, no spaces at either end
  int tenths = 0;    // kPause: length of the silence in tenths of a second, > 0
  // kSay: where text came from in the whole text, the first span at 0; one
  // more wherever a dropped brace command joined two parts of it.
  std::vector<Span> spans;

  // The character of the whole text that is character at of text.
  size_t WholeOffset(size_t at) const;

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
