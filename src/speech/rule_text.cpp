/*
 * Cuts the speech text into tokens at spaces and ties each back to the page through the origins,
 * which hold one page position per speech character. The reading rules then ask about tokens by
 * index and write their words through Rewrite, where result text and origins must grow by the same
 * count. One static table of byte classes serves both the cutting and the later lookups. The
 * functions at the end judge a neighbouring word or dot, so that a rule can choose a case or keep
 * a full stop.
 */
#include "speech/rule_text.h"

#include <cstring>

#include "base/cp1251.h"
#include "core/cp1251_letters.h"
#include "speech/speech_chars.h"

namespace chtets::rules {
namespace {

bool IsAsciiLetter(unsigned char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }

// A letter of any alphabet CP1251 holds, or a digit: what a word glued to
// another would be made of.
bool IsWordCharacter(char ch) {
  const auto c = static_cast<unsigned char>(ch);
  if (IsAsciiLetter(c) || (c >= '0' && c <= '9') || c >= 0xC0) return true;
  if (c < 0x80) return false;
  // The small letters of the other Cyrillic alphabets; their capitals have
  // a small form.
  switch (c) {
    case 0x83: case 0x90: case 0x9A: case 0x9C: case 0x9D: case 0x9E: case 0x9F:
    case 0xA2: case 0xB3: case 0xB4: case 0xB8: case 0xBA: case 0xBC: case 0xBE: case 0xBF:
      return true;
    default:
      return LowerCp1251(ch) != ch;
  }
}

// Each byte's Shape bits.
struct ShapeTable {
  uint8_t bits[256];
  ShapeTable() {
    for (int b = 0; b < 256; ++b) {
      const auto c = static_cast<unsigned char>(b);
      bits[b] = static_cast<uint8_t>(
          (c >= '0' && c <= '9' ? kDigits : 0) | (IsSmallCyrillic(c) ? kCyrillicSmall : 0) |
          (c >= 'a' && c <= 'z' ? kLatinSmall : 0) |
          (IsWordCharacter(static_cast<char>(c)) ? kWordCharacters : 0));
    }
    // This has to run before the loops below, since cut, first and last copy the numeral bit out
    // of bits.
    static constexpr unsigned char kNumeral[] = {'i', 'v', 'x', 'l', 'c', 'd', 'm',
                                                 0xF5, 0xF1, 0xEC};  // х с м
    for (unsigned char c : kNumeral) bits[c] |= kNumeralLetters;
    for (int b = 0; b < 256; ++b) cut[b] = bits[b];
    cut[static_cast<unsigned char>(' ')] |= kCut;
    cut[0] |= kCut;
    for (int b = 0; b < 256; ++b) {
      first[b] = static_cast<uint8_t>(((bits[b] & kDigits) != 0 ? kLeadDigit : 0) |
                                      ((bits[b] & kNumeralLetters) != 0 ? kLeadNumeral : 0) |
                                      ((bits[b] & kCyrillicSmall) != 0 ? kLeadCyrillic : 0));
      last[b] = (bits[b] & kNumeralLetters) != 0 ? kLeadNumeral : 0;
    }
    for (unsigned char c : {0xEA, 0xEC, 0xE8}) first[c] |= kLeadAbbreviation;  // к м и
    first[static_cast<unsigned char>('.')] |= kLeadDot;
  }

  // The Lead bits of a token's first and last characters.
  uint8_t first[256];
  uint8_t last[256];

  // The bits again, and kCut where a word may end: at a space, or at the
  // NUL after the text (or a NUL in it, which the cutting looks at twice).
  static constexpr uint16_t kCut = 0x100;
  // Sixteen bits wide because kCut lies above the Shape byte; the cast to uint8_t while cutting
  // drops it again.
  uint16_t cut[256];
};

const ShapeTable& Shapes() {
  static const ShapeTable table;
  return table;
}

}  // namespace

// Keeps only references, views and raw pointers, so page, speech and origins must outlive the
// object and stay unchanged. origins needs an entry for every character of speech.
RuleText::RuleText(std::string_view page, const std::string& speech,
                   const std::vector<int32_t>& origins)
    : lower_(SpeechChars().lower), shapes_(Shapes().bits), page_(page), speech_(speech), origins_(origins),
      chars_(speech.data()), from_(origins.data()) {
  // Every word takes a character and a space after it, but the last.
  tokens_ = std::make_unique_for_overwrite<Token[]>(speech.size() / 2 + 1);
  Token* tokens = tokens_.get();
  const ShapeTable& table = Shapes();
  const uint16_t* cut = table.cut;
  const char* s = speech.c_str();  // s[n] is the NUL
  const auto n = static_cast<uint32_t>(speech.size());
  uint32_t count = 0;
  uint32_t i = 0;
  while (i < n) {
    while (s[i] == ' ') ++i;
    const uint32_t begin = i;
    // Starts with all bits set, and each character takes away the classes it lacks: "12" ends as 1
    // + 16 = 17, "xix" as 4 + 8 + 16 = 28, and "2а" keeps only 16.
    uint8_t shape = 0xFF;
    for (;; ++i) {
      const uint16_t bits = cut[static_cast<unsigned char>(s[i])];
      // A NUL inside the text passes the first test but not the second, so it stays in the word
      // and clears its shape; only the one at n ends the loop.
      if ((bits & ShapeTable::kCut) != 0 && (s[i] == ' ' || i >= n)) break;
      shape &= static_cast<uint8_t>(bits);
    }
    // Trailing spaces lead straight to the final NUL and give no token.
    if (i > begin) {
      auto lead = static_cast<uint8_t>(table.first[static_cast<unsigned char>(s[begin])] |
                                       table.last[static_cast<unsigned char>(s[i - 1])]);
      // A longer token that merely begins with a dot, such as ".5", is not a dot.
      if (i - begin != 1) lead &= static_cast<uint8_t>(~kLeadDot);
      // The array was allocated uninitialised, so every field is set here; the final 0 makes
      // AsWritten do its search on first use.
      tokens[count++] = {begin, i, shape, lead, 0};
    }
  }
  token_ = tokens;
  count_ = count;
}

// The origins must run without a gap, as 7, 8, 9 for three letters. Replacement characters share
// one origin, so an inserted word of two or more letters fails at its second.
bool RuleText::FindAsWritten(size_t i) const {
  const Token& t = token_[i];
  const int32_t first = from_[t.begin];
  const uint32_t length = t.end - t.begin;
  if (first < 0 || static_cast<size_t>(first) + length > page_.size()) return false;
  const char* page = page_.data() + first;
  const int32_t* from = from_ + t.begin;
  const char* chars = chars_ + t.begin;
  for (uint32_t k = 0; k < length; ++k) {
    if (from[k] != first + static_cast<int32_t>(k) || Lower(page[k]) != chars[k]) return false;
  }
  const auto word_character = [this](char c) {
    return (shapes_[static_cast<unsigned char>(c)] & kWordCharacters) != 0;
  };
  const size_t after = static_cast<size_t>(first) + (t.end - t.begin);
  return (first == 0 || !word_character(page_[first - 1])) &&
         (after >= page_.size() || !word_character(page_[after]));
}

// Compares with the page unfolded, so a capital there fails. Unlike FindAsWritten it accepts gaps
// between the origins and ignores the neighbours.
bool RuleText::LowerInPage(size_t i) const {
  const Token& t = token_[i];
  for (uint32_t k = t.begin; k < t.end; ++k) {
    const int32_t at = from_[k];
    if (at < 0 || static_cast<size_t>(at) >= page_.size() || page_[at] != chars_[k]) return false;
  }
  return true;
}

// Recognises a join by the gap in the last two origins, filled with nothing but spaces. With "и"
// at 10 and "в" at 12, "ив" gives 1, and LastWord is then "в".
uint32_t RuleText::JoinedTail(size_t i) const {
  const Token& t = token_[i];
  if (t.end - t.begin < 2) return 0;
  const int32_t last = from_[t.end - 1];
  const int32_t before = from_[t.end - 2];
  if (last < 2 || before >= last - 1 || static_cast<size_t>(last) >= page_.size()) return 0;
  for (int32_t k = before + 1; k < last; ++k)
    if (page_[k] != ' ') return 0;
  if (Lower(page_[last]) != chars_[t.end - 1] || !IsSmallCyrillic(chars_[t.end - 1])) {
    return 0;
  }
  return t.end - t.begin - 1;
}

// Copies the unchanged speech from kept_ to at_ on the first write after Try, and does nothing on
// later calls. A rule that writes nothing thus leaves the result untouched. start_ marks where the
// rule's own words begin, which is how Empty knows whether a space is due.
void Rewrite::Start() {
  if (!started_) {
    started_ = true;
    const uint32_t n = at_ - kept_;
    text_.append(t_.speech(), kept_, n);
    int32_t* to = Origins(n);
    if (n > 0) std::memcpy(to, t_.origins().data() + kept_, n * sizeof(int32_t));
    start_ = text_.size();
  }
}

void Rewrite::Keep(size_t i, uint32_t from_char, uint32_t to_char) {
  const uint32_t begin = t_.At(i).begin;
  const uint32_t n = to_char - from_char;
  // Words comes before Origins because it may itself add a space with an origin, or the speech
  // held back by Start.
  Words().append(t_.speech(), begin + from_char, n);
  int32_t* to = Origins(n);
  if (n > 0) std::memcpy(to, t_.origins().data() + begin + from_char, n * sizeof(int32_t));
}

// Keeps the order of the list, which callers rely on when they index the result by Case.
std::vector<std::string> Cp1251Words(std::initializer_list<const char*> utf8) {
  std::vector<std::string> words;
  words.reserve(utf8.size());
  for (const char* w : utf8) words.push_back(Utf8ToCp1251(w));
  return words;
}

// Looks at the last word only, so a joined "ив" counts as "в". On false c is left alone, and a
// caller can preset its default.
bool CaseAfterPreposition(const RuleText& t, size_t i, Case& c) {
  static const WordTable kPrepositions = [] {
    WordTable words;
    words.Add({"в", "во", "о", "об", "при"}, static_cast<int>(Case::kPrepositional));
    words.Add({"с", "со", "до", "от", "после", "около", "из", "для", "без", "у", "против",
               "кроме", "среди", "возле", "вокруг", "начала", "конца", "середины"},
              static_cast<int>(Case::kGenitive));
    words.Add({"к", "ко"}, static_cast<int>(Case::kDative));
    words.Add({"на", "за", "через", "про", "по"}, static_cast<int>(Case::kAccusative));
    words.Add({"между", "перед", "над", "под"}, static_cast<int>(Case::kInstrumental));
    return words;
  }();
  if (i >= t.size() || !t.IsCyrillic(i)) return false;
  const int found = kPrepositions.Find(t.LastWord(i));
  if (found < 0) return false;
  c = static_cast<Case>(found);
  return true;
}

bool IsMonthOrSeason(const RuleText& t, size_t i) {
  static const auto kStems =
      Cp1251Words({"январ", "феврал", "март", "апрел", "июн", "июл", "август", "сентябр",
                   "октябр", "ноябр", "декабр"});
  static const WordTable kWords({"май", "мая", "мае", "весной", "летом", "осенью", "зимой",
                                 "весны", "лета", "осени", "зимы", "начале", "конце", "середине",
                                 "начала", "конца", "середины", "начало", "конец", "середина"});
  if (i >= t.size() || !t.IsCyrillic(i)) return false;
  const std::string_view w = t.Word(i);
  if (kWords.Has(w)) return true;
  // "март", "июн", "июл" are the shortest stems; "в", "до" and the like
  // before a number need no look at them.
  if (w.size() < 3) return false;
  for (const std::string& stem : kStems) {
    // Allows at most two letters after the stem: "март" takes "марта" and "мартом" but not
    // "мартовский".
    if (w.size() >= stem.size() && w.size() <= stem.size() + 2 && w[0] == stem[0] &&
        w.substr(0, stem.size()) == stem)
      return true;
  }
  return false;
}

// Does not check that the token at dot is a dot. A small letter or a digit after it means the
// sentence goes on: "XIX в. был" loses the dot, "XIX в. Он" keeps it.
bool DotEndsSentence(const RuleText& t, size_t dot) {
  const size_t next = dot + 1;
  return next >= t.size() || t.IsMark(next) || t.Capitalised(next);
}

}  // namespace chtets::rules
