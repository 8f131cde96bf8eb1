#pragma once

#include <cstdint>

namespace chtets {

// What the speech text's character pass does with a character, by the class
// of its lower case.
enum SpokenKind : uint8_t {
  kDropped,      // of no class: left out
  kWord,         // a letter or digit
  kSentence,     // . ; ! ? : *
  kSeparator,    // space - , " < > / backslash
  kCopied,       // ' { }
  kPercentSign,  // %
  kDots,         // the ellipsis
  kLineFeed,     // a line break when a CR came before it
  kBracket,      // [ : may begin a note's mark
};

// What the speaking time counts a character of the speech text as.
enum SpokenCost : uint8_t { kFree, kLetterCost, kDigitCost, kMarkCost, kSpaceCost };

// Each CP1251 byte's lower case and classes, looked up rather than tested in
// turn: the character loops are the whole cost of a speech text.
struct SpeechCharTable {
  SpeechCharTable();

  char lower[256];
  SpokenKind kind[256];  // of the byte's lower case
  SpokenCost cost[256];  // of the byte as it stands
  bool closes_up[256];   // a mark the space before it leans against
  // How the character pass writes a letter or digit, a separator and a
  // sentence mark in a run of them (kWord, kSeparator, kSentence; kDropped
  // for a character of any other kind, which ends the run), and what as:
  // the lower case, a space for a separator.
  SpokenKind in_run[256];
  char run_char[256];
};

// The table, made once.
const SpeechCharTable& SpeechChars();

}  // namespace chtets
