#pragma once

// What the reading rules share: the speech text cut into words, with a view
// of the page each word came from, and the rewrite a rule makes of them.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "speech/russian_numbers.h"
#include "speech/word_table.h"

namespace chtets::rules {

// What every character of a word is: the bits of its characters' classes
// taken together, so a test of the whole word is one look.
enum Shape : uint8_t {
  kDigits = 1,         // 0..9
  kCyrillicSmall = 2,  // а..я, ё
  kLatinSmall = 4,     // a..z
  kNumeralLetters = 8, // i v x l c d m, and the Cyrillic х с м written for them
  kWordCharacters = 16,  // a letter of any alphabet CP1251 holds, or a digit
};

// What a token's first and last characters say of the rules that may begin
// at it.
enum Lead : uint8_t {
  kLeadDigit = 1,         // its first character is a digit
  kLeadNumeral = 2,       // its first or last one a numeral's letter
  kLeadCyrillic = 4,      // its first one a small Cyrillic letter
  kLeadAbbreviation = 8,  // "к", "м" or "и" first: "км", "млн", "и др."
  kLeadDot = 16,          // it is a dot
};

// A word of the speech text: [begin, end) of speech, no spaces in it.
struct Token {
  uint32_t begin;
  uint32_t end;
  uint8_t shape;
  uint8_t lead;
  // Whether it stands in the page as it is written, once asked: 0 not yet
  // known, 1 no, 2 yes.
  mutable uint8_t as_written;
};

class RuleText {
 public:
  RuleText(std::string_view page, const std::string& speech, const std::vector<int32_t>& origins);

  size_t size() const { return count_; }
  std::string_view Word(size_t i) const {
    return std::string_view(chars_ + token_[i].begin, token_[i].end - token_[i].begin);
  }
  const Token& At(size_t i) const { return token_[i]; }
  int32_t Origin(size_t i) const { return from_[token_[i].begin]; }
  int32_t OriginAt(uint32_t speech_index) const { return from_[speech_index]; }

  // Whether token i exists and is the word w.
  bool Is(size_t i, std::string_view w) const { return i < size() && Word(i) == w; }
  // Whether token i is a dot written as a dot in the page.
  bool IsDot(size_t i) const {
    if (i >= size() || token_[i].end - token_[i].begin != 1 || chars_[token_[i].begin] != '.')
      return false;
    const int32_t at = Origin(i);
    return at >= 0 && static_cast<size_t>(at) < page_.size() && page_[at] == '.';
  }
  bool IsDigits(size_t i) const { return (token_[i].shape & kDigits) != 0; }
  bool IsCyrillic(size_t i) const { return (token_[i].shape & kCyrillicSmall) != 0; }
  bool IsLatin(size_t i) const { return (token_[i].shape & kLatinSmall) != 0; }
  // Only letters a Roman numeral is made of.
  bool IsNumeralLetters(size_t i) const { return (token_[i].shape & kNumeralLetters) != 0; }
  // A mark of its own (".", ";", ...) rather than a word.
  bool IsMark(size_t i) const {
    return token_[i].end - token_[i].begin == 1 && (token_[i].shape & kWordCharacters) == 0;
  }

  // Token i stands in the page as it is in the speech text, letter for
  // letter (the case aside), with no letter or digit glued to either side:
  // nothing of it was made by the replacement table or lost on the way.
  bool AsWritten(size_t i) const {
    if (token_[i].as_written == 0) token_[i].as_written = FindAsWritten(i) ? 2 : 1;
    return token_[i].as_written == 2;
  }
  // The page character of token i's first letter is upper case.
  bool Capitalised(size_t i) const {
    const int32_t at = Origin(i);
    return at >= 0 && static_cast<size_t>(at) < page_.size() && Lower(page_[at]) != page_[at];
  }
  // Every letter of token i is lower case in the page.
  bool LowerInPage(size_t i) const;
  // The page between tokens i and j (i before j), empty when they touch.
  std::string_view Between(size_t i, size_t j) const {
    const int32_t from = from_[token_[i].end - 1] + 1;
    const int32_t to = Origin(j);
    if (from < 0 || to < from || static_cast<size_t>(to) > page_.size()) return "?";
    return page_.substr(static_cast<size_t>(from), static_cast<size_t>(to - from));
  }
  // The page character right before token i, or 0 at the page's start.
  char PageBefore(size_t i) const {
    const int32_t at = Origin(i);
    return at > 0 && static_cast<size_t>(at) <= page_.size() ? page_[at - 1] : '\0';
  }
  // Where the builder joined one-letter words into token i ("и в" into
  // "ив"), the offset in it of the last one, written as a word of its own;
  // 0 for any other token.
  uint32_t JoinedTail(size_t i) const;
  // Token i's last word: all of it, or its joined tail.
  std::string_view LastWord(size_t i) const { return Word(i).substr(JoinedTail(i)); }

  std::string_view page() const { return page_; }
  const std::string& speech() const { return speech_; }
  const std::vector<int32_t>& origins() const { return origins_; }

  // The lower case of a CP1251 character.
  char Lower(char c) const { return lower_[static_cast<unsigned char>(c)]; }
  // The Shape bits of one character.
  uint8_t ShapeOf(char c) const { return shapes_[static_cast<unsigned char>(c)]; }

 private:
  bool FindAsWritten(size_t i) const;

  const char* lower_;
  const uint8_t* shapes_;
  std::string_view page_;
  const std::string& speech_;
  const std::vector<int32_t>& origins_;
  std::unique_ptr<Token[]> tokens_;
  // The tokens' place and number, kept apart from the vector: the rules ask
  // for them at every turn.
  const Token* token_ = nullptr;
  const char* chars_;     // speech_'s characters
  const int32_t* from_;   // and their origins
  size_t count_ = 0;
};

// What a rule makes of tokens [first, end): words, each character with its
// origin in the page. They go straight into the rules' result, after the
// speech text the rules left as it was since the last rewrite.
class Rewrite {
 public:
  // The result is written to text and from; from is kept longer than what
  // was written (see Written) so that origins go in without a check each.
  Rewrite(const RuleText& t, std::string& text, std::vector<int32_t>& from)
      : t_(t), text_(text), from_(from) {}

  size_t end = 0;

  // Appends words (CP1251), a space before them unless the rewrite is empty.
  void Say(std::string_view words, int32_t origin) {
    Words() += words;
    Said(origin);
  }
  // The same for words appended by the caller to what this returns: the
  // space before them is in it, and Said gives them their origin.
  std::string& Words() {
    if (Empty()) {
      Start();
    } else {
      const int32_t last = from_[written_ - 1];
      text_ += ' ';
      *Origins(1) = last;
    }
    return text_;
  }
  void Said(int32_t origin) {
    const size_t n = text_.size() - written_;
    int32_t* to = Origins(n);
    // Four at a time: number words run to twenty letters and more.
    size_t k = 0;
    for (; k + 4 <= n; k += 4) to[k] = to[k + 1] = to[k + 2] = to[k + 3] = origin;
    for (; k < n; ++k) to[k] = origin;
  }
  // Appends token i as it stands, with its own origins; or only its
  // characters [from_char, to_char).
  void Keep(size_t i) { Keep(i, 0, t_.At(i).end - t_.At(i).begin); }
  void Keep(size_t i, uint32_t from_char, uint32_t to_char);

  // For the rules' driver: a rule is tried on the speech text from `at` on,
  // which the speech text up to it (from `kept` on, unchanged) comes before.
  void Try(uint32_t kept, uint32_t at) {
    end = 0;
    kept_ = kept;
    at_ = at;
    started_ = false;
    mark_ = text_.size();
  }
  // The rule rewrote tokens up to end: what came before them is in the
  // result even when the rule said nothing.
  void Done() { Start(); }
  // Takes back what the rule wrote when it rewrote nothing after all.
  void Undo() {
    if (text_.size() == mark_) return;
    text_.resize(mark_);
    written_ = mark_;
  }
  // How many origins were written: as many as characters of text.
  size_t Written() const { return written_; }

 private:
  bool Empty() const { return !started_ || text_.size() == start_; }
  void Start();
  // Room for n more origins, taken.
  int32_t* Origins(size_t n) {
    // Written out, numbers and abbreviations take twice their room or so.
    if (written_ + n > from_.size())
      from_.resize(2 * std::max(written_ + n, t_.speech().size()) + 64);
    int32_t* to = from_.data() + written_;
    written_ += n;
    return to;
  }

  const RuleText& t_;
  std::string& text_;
  std::vector<int32_t>& from_;
  size_t written_ = 0;
  uint32_t kept_ = 0;
  uint32_t at_ = 0;
  bool started_ = false;
  size_t mark_ = 0;
  size_t start_ = 0;
};

// The case a preposition before a number gives; false when token i is none
// of the prepositions the rules know.
bool CaseAfterPreposition(const RuleText& t, size_t i, Case& c);
// A month or a part of a year ("марта", "весной", "конце") at token i: a
// year after it is in the genitive.
bool IsMonthOrSeason(const RuleText& t, size_t i);

// The rules, each tried at token i; true with r filled (r.end > i) when it
// rewrote something.
bool RomanRule(const RuleText& t, size_t i, Rewrite& r);
bool NumberRule(const RuleText& t, size_t i, Rewrite& r);
bool AbbreviationRule(const RuleText& t, size_t i, Rewrite& r);

// The ending after a hyphen in "2-я", "XIX-го" as words: the ordinal (or,
// for "5-ти", "2-х", the genitive cardinal) of n whose last letters it is.
// False when no form of n ends so.
bool SayWithEnding(uint64_t n, std::string_view ending, std::string& out);

// Whether a dot that follows an abbreviation at token dot ends the sentence
// too: the text ends there, or a mark or a capital follows.
bool DotEndsSentence(const RuleText& t, size_t dot);

// The CP1251 form of a UTF-8 word list, converted once per call site.
std::vector<std::string> Cp1251Words(std::initializer_list<const char*> utf8);

}  // namespace chtets::rules
