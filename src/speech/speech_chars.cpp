/*
 * Classifies each CP1251 byte value once, so that loops over speech text can index arrays instead
 * of testing characters. The small predicates feed the constructor, which fills one entry per
 * byte, and SpeechChars hands out the single shared table. Two views of a byte must be kept apart:
 * kind and the run arrays follow its lower case, while cost and closes_up follow the byte as it
 * stands.
 */
#include "speech/speech_chars.h"

#include "base/cp1251.h"
#include "core/cp1251_letters.h"

namespace chtets {
namespace {

constexpr unsigned char kEllipsis = 0x85;  // "…" in CP1251

bool IsLetter(unsigned char c) { return IsSmallCyrillic(c) || (c >= 'a' && c <= 'z'); }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

bool IsSentenceMark(unsigned char c) {
  return c == '.' || c == ';' || c == '!' || c == '?' || c == ':' || c == '*';
}
bool IsSeparator(unsigned char c) {
  return c == ' ' || c == '-' || c == ',' || c == '"' || c == '<' || c == '>' || c == '/' ||
         c == '\\';
}
bool IsCopied(unsigned char c) { return c == '\'' || c == '{' || c == '}'; }

// Marks a space may lean against: the space before them goes.
bool ClosesUp(unsigned char c) {
  return c == '.' || c == ',' || c == ';' || c == '-' || c == '?' || c == '!' || c == ':' ||
         c == ')' || c == '(' || c == kEllipsis;
}
bool IsCountedMark(unsigned char c) {
  return c == '.' || c == ';' || c == '!' || c == '?' || c == kEllipsis || c == ':';
}

}  // namespace

SpeechCharTable::SpeechCharTable() {
  for (int b = 0; b < 256; ++b) {
    lower[b] = LowerCp1251(static_cast<char>(b));
    const auto c = static_cast<unsigned char>(lower[b]);
    kind[b] = IsLetter(c) || IsDigit(c) ? kWord
              : IsSentenceMark(c)       ? kSentence
              : IsSeparator(c)          ? kSeparator
              : IsCopied(c)             ? kCopied
              : c == '%'                ? kPercentSign
              : c == kEllipsis          ? kDots
              : c == '\n'               ? kLineFeed
              : c == '['                ? kBracket
                                        : kDropped;
    const auto own = static_cast<unsigned char>(b);
    // Tested on the byte itself: 'q' costs kLetterCost, while 'Q' matches no test here and is
    // kFree, though both are kWord. A '*' is kFree too, although its kind is kSentence.
    cost[b] = IsLetter(own)        ? kLetterCost
              : IsDigit(own)       ? kDigitCost
              : IsCountedMark(own) ? kMarkCost
              : own == ' '         ? kSpaceCost
                                   : kFree;
    closes_up[b] = ClosesUp(own);
    const bool runs = kind[b] == kWord || kind[b] == kSeparator || kind[b] == kSentence;
    in_run[b] = runs ? kind[b] : kDropped;
    // A comma gets in_run kSeparator and run_char ' '; a '%' gets kDropped and a zero character.
    run_char[b] = !runs ? '\0' : kind[b] == kSeparator ? ' ' : lower[b];
  }
}

const SpeechCharTable& SpeechChars() {
  static const SpeechCharTable table;
  return table;
}

}  // namespace chtets
