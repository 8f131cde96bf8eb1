// Roman numerals: in headings, before "век", after a name, alone on a line.

#include "base/cp1251.h"
#include "core/cp1251_letters.h"
#include "speech/rule_text.h"

namespace chtets::rules {
namespace {

constexpr size_t kLongestNumeral = 15;  // MMMDCCCLXXXVIII
constexpr int kLongestName = 39;        // a ruler's number: XXXIX at most
constexpr size_t kLongestLine = 40;     // around a numeral alone on its line

// The Latin letter a page character stands for in a numeral: the Latin
// capitals, and the Cyrillic capitals written for them (Х, С, М, І).
char RomanLetter(char c) {
  switch (static_cast<unsigned char>(c)) {
    case 'I': case 'V': case 'X': case 'L': case 'C': case 'D': case 'M':
      return c;
    case 0xD5: return 'X';
    case 0xD1: return 'C';
    case 0xCC: return 'M';
    case 0xB2: return 'I';
    default: return 0;
  }
}

// The value of a numeral in Latin capitals written the one right way
// ("IV", not "IIII"; MMMCMXCIX at most), 0 for anything else: read as its
// thousands, then each decimal digit written with its one, five and ten.
int NumeralValue(std::string_view latin) {
  size_t p = 0;
  const auto at = [&](char c) { return p < latin.size() && latin[p] == c; };
  int value = 0;
  for (int k = 0; k < 3 && at('M'); ++k, ++p) value += 1000;
  const auto digit = [&](char one, char five, char ten, int unit) {
    if (at(one) && p + 1 < latin.size() && (latin[p + 1] == ten || latin[p + 1] == five)) {
      value += (latin[p + 1] == ten ? 9 : 4) * unit;
      p += 2;
      return;
    }
    if (at(five)) {
      value += 5 * unit;
      ++p;
    }
    for (int k = 0; k < 3 && at(one); ++k, ++p) value += unit;
  };
  digit('C', 'D', 'M', 100);
  digit('X', 'L', 'C', 10);
  digit('I', 'V', 'X', 1);
  return p == latin.size() ? value : 0;
}

struct Numeral {
  int value = 0;
  bool strong = false;  // a Latin letter, Х or І in it: not a Russian word
};

bool IsSpeechLetter(char c) {
  switch (static_cast<unsigned char>(c)) {
    case 'i': case 'v': case 'x': case 'l': case 'c': case 'd': case 'm':
    case 0xF5: case 0xF1: case 0xEC:  // х с м
      return true;
    default:
      return false;
  }
}

// Token i as a valid numeral in capitals in the page. The speech text has
// lost a Cyrillic І, so the numeral is read from the page, across the І
// around and inside the token.
bool ReadNumeral(const RuleText& t, size_t i, Numeral& num) {
  if (i >= t.size()) return false;
  if (!t.IsNumeralLetters(i) || t.Word(i).size() > kLongestNumeral) return false;
  const std::string_view page = t.page();
  const Token& k = t.At(i);
  auto first = static_cast<size_t>(t.OriginAt(k.begin));
  auto last = static_cast<size_t>(t.OriginAt(k.end - 1));
  if (last >= page.size() || last < first || last - first >= kLongestNumeral) return false;
  while (first > 0 && page[first - 1] == '\xB2') --first;
  while (last + 1 < page.size() && page[last + 1] == '\xB2') ++last;
  if (last - first >= kLongestNumeral) return false;
  for (uint32_t s = k.begin; s < k.end; ++s) {
    const auto at = static_cast<size_t>(t.OriginAt(s));
    if (at < first || at > last || t.Lower(page[at]) != t.speech()[s]) return false;
  }
  char latin[kLongestNumeral];
  size_t length = 0;
  for (size_t p = first; p <= last; ++p) {
    const char c = RomanLetter(page[p]);
    if (c == 0) return false;
    latin[length++] = c;
    if (c == page[p] || page[p] == '\xD5' || page[p] == '\xB2') num.strong = true;
  }
  const auto glued = [&t](char c) {
    return (c >= '0' && c <= '9') || t.Lower(c) != c || static_cast<unsigned char>(c) >= 0xC0 ||
           (c >= 'a' && c <= 'z');
  };
  if ((first > 0 && glued(page[first - 1])) || (last + 1 < page.size() && glued(page[last + 1])))
    return false;
  num.value = NumeralValue(std::string_view(latin, length));
  return num.value != 0;
}

bool IsNumeral(const RuleText& t, size_t i) {
  Numeral n;
  return ReadNumeral(t, i, n);
}

// A word of a Latin sentence next to the numeral.
bool LatinAround(const RuleText& t, size_t i) {
  const auto latin_word = [&t](size_t j) { return j < t.size() && t.IsLatin(j) && !IsNumeral(t, j); };
  return (i > 0 && latin_word(i - 1)) || latin_word(i + 1);
}

struct Noun {
  const char* word;
  Gender gender;
  Case c;
};

// Words a numeral after them agrees with: "глава XIX" is "глава девятнадцатая".
constexpr Noun kHeadings[] = {
    {"глава", Gender::kFeminine, Case::kNominative},   {"главы", Gender::kFeminine, Case::kGenitive},
    {"главе", Gender::kFeminine, Case::kPrepositional}, {"главу", Gender::kFeminine, Case::kAccusative},
    {"главой", Gender::kFeminine, Case::kInstrumental}, {"часть", Gender::kFeminine, Case::kNominative},
    {"части", Gender::kFeminine, Case::kGenitive},     {"частью", Gender::kFeminine, Case::kInstrumental},
    {"книга", Gender::kFeminine, Case::kNominative},   {"книги", Gender::kFeminine, Case::kGenitive},
    {"книге", Gender::kFeminine, Case::kPrepositional}, {"книгу", Gender::kFeminine, Case::kAccusative},
    {"песнь", Gender::kFeminine, Case::kNominative},   {"песни", Gender::kFeminine, Case::kGenitive},
    {"картина", Gender::kFeminine, Case::kNominative}, {"сцена", Gender::kFeminine, Case::kNominative},
    {"том", Gender::kMasculine, Case::kNominative},    {"тома", Gender::kMasculine, Case::kGenitive},
    {"тому", Gender::kMasculine, Case::kDative},       {"томе", Gender::kMasculine, Case::kPrepositional},
    {"акт", Gender::kMasculine, Case::kNominative},    {"акта", Gender::kMasculine, Case::kGenitive},
    {"акте", Gender::kMasculine, Case::kPrepositional}, {"раздел", Gender::kMasculine, Case::kNominative},
    {"явление", Gender::kNeuter, Case::kNominative},   {"явления", Gender::kNeuter, Case::kGenitive},
    {"явлении", Gender::kNeuter, Case::kPrepositional}, {"действие", Gender::kNeuter, Case::kNominative},
    {"действия", Gender::kNeuter, Case::kGenitive},
};

// Words a numeral before them is the ordinal for: "XIX век".
constexpr Noun kCenturies[] = {
    {"век", Gender::kMasculine, Case::kNominative},     {"века", Gender::kMasculine, Case::kGenitive},
    {"веку", Gender::kMasculine, Case::kDative},        {"веке", Gender::kMasculine, Case::kPrepositional},
    {"веком", Gender::kMasculine, Case::kInstrumental}, {"веков", Gender::kMasculine, Case::kGenitive},
    {"веках", Gender::kMasculine, Case::kPrepositional}, {"векам", Gender::kMasculine, Case::kDative},
    {"столетие", Gender::kNeuter, Case::kNominative},   {"столетия", Gender::kNeuter, Case::kGenitive},
    {"столетии", Gender::kNeuter, Case::kPrepositional},
};

// The nouns' words as a table of their indices.
template <size_t N>
WordTable NounTable(const Noun (&nouns)[N]) {
  WordTable words;
  for (size_t k = 0; k < N; ++k) words.Add({nouns[k].word}, static_cast<int>(k));
  return words;
}

template <size_t N>
bool FindNoun(const Noun (&nouns)[N], const WordTable& words, const RuleText& t, size_t i,
              Noun& found) {
  if (i >= t.size() || !t.IsCyrillic(i)) return false;
  const int k = words.Find(t.Word(i));
  if (k < 0 || !t.AsWritten(i)) return false;
  found = nouns[k];
  return true;
}

bool HeadingBefore(const RuleText& t, size_t i, Noun& found) {
  static const WordTable words = NounTable(kHeadings);
  return i > 0 && FindNoun(kHeadings, words, t, i - 1, found);
}

bool CenturyAt(const RuleText& t, size_t k, Noun& found) {
  static const WordTable words = NounTable(kCenturies);
  return FindNoun(kCenturies, words, t, k, found);
}

void SayOrdinal(const RuleText& t, size_t i, int value, Gender g, Case c, Rewrite& r) {
  AppendOrdinal(static_cast<uint64_t>(value), g, c, r.Words());
  r.Said(t.Origin(i));
}

// "XIX в.", "XVIII-XIX вв.": the century said in the case the preposition
// before the numeral gives.
bool CenturyAbbreviation(const RuleText& t, size_t k, bool& plural) {
  static const auto kV = Cp1251Words({"в", "вв"});
  if (k >= t.size() || !t.IsDot(k + 1) || !t.LowerInPage(k) || !t.AsWritten(k)) return false;
  if (t.Word(k) != kV[0] && t.Word(k) != kV[1]) return false;
  plural = t.Word(k) == kV[1];
  return true;
}

bool CenturyRule(const RuleText& t, size_t i, const Numeral& num, Rewrite& r) {
  static const auto kSingular = Cp1251Words({"век", "века", "веку", "век", "веком", "веке"});
  static const auto kPlural = Cp1251Words({"века", "веков", "векам", "века", "веками", "веках"});
  Numeral second;
  size_t k = i + 1;
  const bool range = k < t.size() && ReadNumeral(t, k, second) && second.value > num.value &&
                     t.Between(i, k).find_first_not_of(" -\x96\x97") == std::string_view::npos;
  if (range) ++k;
  Noun noun;
  bool plural = false;
  if (CenturyAt(t, k, noun)) {
    SayOrdinal(t, i, num.value, noun.gender, noun.c, r);
    if (range) SayOrdinal(t, i + 1, second.value, noun.gender, noun.c, r);
    r.Keep(k);
    r.end = k + 1;
    return true;
  }
  if (!CenturyAbbreviation(t, k, plural)) return false;
  Case c = Case::kNominative;
  if (i > 0) CaseAfterPreposition(t, i - 1, c);
  SayOrdinal(t, i, num.value, Gender::kMasculine, c, r);
  if (range) SayOrdinal(t, i + 1, second.value, Gender::kMasculine, c, r);
  r.Say((plural || range ? kPlural : kSingular)[static_cast<int>(c)], t.Origin(k));
  r.end = k + 2;
  if (DotEndsSentence(t, k + 1)) r.Keep(k + 1);
  return true;
}

// A name before the numeral ("Пётр", "Екатерины") and the case its ending
// shows, feminine for the queens' names the rules know.
bool NameBefore(const RuleText& t, size_t i, Gender& g, Case& c) {
  static const WordTable kTitles(
      {"мистер", "миссис", "мисс", "господин", "госпожа", "сеньор", "синьор", "месье",
                   "мадам", "доктор", "агент", "капитан", "профессор", "витамин", "модель",
                   "класс", "тип", "объект", "проект", "планета", "фактор"});
  static const WordTable kQueens(
      {"екатерина", "елизавета", "анна", "мария", "елена", "виктория", "изабелла",
                   "маргарита", "кристина", "ирина", "ольга", "софья", "софия", "жанна",
                   "иоанна", "луиза", "тамара"});
  if (i == 0) return false;
  const size_t n = i - 1;
  if (!t.IsCyrillic(n) || t.Word(n).size() < 3 || !t.AsWritten(n) || !t.Capitalised(n)) return false;
  if (t.Between(n, i).find_first_not_of(' ') != std::string_view::npos) return false;
  const std::string_view page = t.page().substr(static_cast<size_t>(t.Origin(n)) + 1,
                                                t.Word(n).size() - 1);
  for (char ch : page)
    if (t.Lower(ch) != ch) return false;  // a word in capitals is no name
  const std::string_view w = t.Word(n);
  if (kTitles.Has(w)) return false;
  // Endings in CP1251: "ой", "ей", "ом", "ем", "ём" and single letters.
  const auto ends = [&w](std::string_view cp1251) {
    if (w.size() < cp1251.size()) return false;
    for (size_t k = 0; k < cp1251.size(); ++k)
      if (w[w.size() - cp1251.size() + k] != cp1251[k]) return false;
    return true;
  };
  const auto queen_stem = [&](size_t cut) {
    std::string stem(w.substr(0, w.size() - cut));
    stem += '\xE0';  // "а"
    if (kQueens.Has(stem)) return true;
    stem.back() = '\xFF';  // "я"
    return kQueens.Has(stem);
  };
  g = Gender::kFeminine;
  if (kQueens.Has(w)) { c = Case::kNominative; return true; }
  if ((ends("\xEE\xE9") || ends("\xE5\xE9")) && queen_stem(2)) { c = Case::kInstrumental; return true; }
  if ((ends("\xFB") || ends("\xE8")) && queen_stem(1)) { c = Case::kGenitive; return true; }
  if (ends("\xE5") && queen_stem(1)) { c = Case::kPrepositional; return true; }
  if ((ends("\xF3") || ends("\xFE")) && queen_stem(1)) { c = Case::kAccusative; return true; }
  g = Gender::kMasculine;
  if (ends("\xEE\xEC") || ends("\xE5\xEC") || ends("\xB8\xEC")) c = Case::kInstrumental;
  else if (ends("\xE0") || ends("\xFF")) c = Case::kGenitive;
  else if (ends("\xF3") || ends("\xFE")) c = Case::kDative;
  else if (ends("\xE5")) c = Case::kPrepositional;
  else c = Case::kNominative;
  return true;
}

// The numeral's line holds nothing but numerals, spaces and marks (a
// heading, a stanza's number).
bool AloneOnLine(std::string_view page, size_t at) {
  const auto fits = [](char c) { return c == ' ' || c == '\t' || c == '.' || c == ':' || RomanLetter(c); };
  size_t p = at;
  for (size_t seen = 0; p > 0 && page[p - 1] != '\n'; --p) {
    if (++seen > kLongestLine) return false;
    if (fits(page[p - 1])) continue;
    // "Глава четвертаяI. II. III": the line's numerals begin glued to its
    // heading.
    const auto c = static_cast<unsigned char>(page[p - 1]);
    if (IsSmallCyrillic(c) && page[p] >= 'C' && page[p] <= 'X' && RomanLetter(page[p])) break;
    return false;
  }
  p = at;
  for (size_t seen = 0; p < page.size() && page[p] != '\r' && page[p] != '\n'; ++p) {
    if (page.substr(p).starts_with("{wait 1}")) p += 7;
    else if (++seen > kLongestLine || !fits(page[p])) return false;
  }
  return true;
}

// "Глава перваяI": a heading glued to the number of the stanza after it, at
// the end of its line. The word stays; the numeral is said as the cardinal.
bool GluedNumeralRule(const RuleText& t, size_t i, Rewrite& r) {
  const std::string_view w = t.Word(i);
  size_t split = w.size();
  while (split > 0 && w[split - 1] >= 'c' && w[split - 1] <= 'x' && IsSpeechLetter(w[split - 1]))
    --split;
  if (split < 2 || split == w.size() || !t.AsWritten(i)) return false;
  const auto first = static_cast<size_t>(t.Origin(i));
  const std::string_view page = t.page();
  std::string latin;
  for (size_t k = split; k < w.size(); ++k) latin += page[first + k];
  const int value = NumeralValue(latin);
  if (value == 0) return false;
  for (size_t k = 0; k < split; ++k) {
    const auto c = static_cast<unsigned char>(w[k]);
    if (!IsSmallCyrillic(c) || page[first + k] != w[k]) return false;
  }
  if (!AloneOnLine(page, first + split)) return false;
  r.Keep(i, 0, static_cast<uint32_t>(split));
  std::string words;
  AppendCardinal(static_cast<uint64_t>(value), Gender::kMasculine, words);
  r.Say(words, static_cast<int32_t>(first + split));
  r.end = i + 1;
  return true;
}

}  // namespace

bool RomanRule(const RuleText& t, size_t i, Rewrite& r) {
  Numeral num;
  if (!ReadNumeral(t, i, num)) return GluedNumeralRule(t, i, r);
  const size_t e = i + 1;
  if (e < t.size() && t.IsCyrillic(e) && t.Word(e).size() <= 3 && t.Between(i, e) == "-" &&
      t.AsWritten(e)) {
    std::string words;
    if (!SayWithEnding(static_cast<uint64_t>(num.value), t.Word(e), words)) return false;
    r.Say(words, t.Origin(i));
    r.end = e + 1;
    return true;
  }
  if (LatinAround(t, i)) return false;
  Noun noun;
  if (HeadingBefore(t, i, noun)) {
    SayOrdinal(t, i, num.value, noun.gender, noun.c, r);
    r.end = i + 1;
    return true;
  }
  if (CenturyRule(t, i, num, r)) return true;
  if (!num.strong) return false;
  Gender g;
  Case c;
  if (num.value <= kLongestName && NameBefore(t, i, g, c)) {
    SayOrdinal(t, i, num.value, g, c, r);
    r.end = i + 1;
    return true;
  }
  if (!AloneOnLine(t.page(), static_cast<size_t>(t.Origin(i)))) return false;
  AppendCardinal(static_cast<uint64_t>(num.value), Gender::kMasculine, r.Words());
  r.Said(t.Origin(i));
  r.end = i + 1;
  return true;
}

}  // namespace chtets::rules
