#include "core/chapter_finder.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "base/cp1251.h"
#include "core/cp1251_letters.h"

namespace chtets {
namespace {

constexpr size_t kLongestHeading = 80;
constexpr size_t kLongestNumeral = 12;

// Kinds of heading, outermost first.
enum Kind { kVolume, kPart, kChapter, kStars, kKinds };

char Lower(char ch) {
  const auto c = static_cast<unsigned char>(ch);
  if (c == kCapitalYo) return static_cast<char>(kSmallYo);
  if ((c >= 'A' && c <= 'Z') || IsCapitalCyrillic(c)) return static_cast<char>(c + 0x20);
  return ch;
}

bool IsUpper(char ch) {
  const auto c = static_cast<unsigned char>(ch);
  return (c >= 'A' && c <= 'Z') || IsCapitalCyrillic(c);
}

bool IsLetterOrDigit(char ch) {
  const auto c = static_cast<unsigned char>(ch);
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         IsCyrillicLetter(c);
}

std::string_view Trim(std::string_view s) {
  const size_t first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// The Latin letter a Roman numeral digit stands for; the Cyrillic "Х" is
// often typed for "X". 0 for any other character.
char RomanDigit(char ch) {
  if (ch == '\xD5') return 'X';
  return ch == 'I' || ch == 'V' || ch == 'X' || ch == 'L' || ch == 'C' ? ch : 0;
}

// True when s (1 to kLongestNumeral characters) is a Roman numeral written
// as numerals are written, 1 to 399.
bool IsRomanNumeral(std::string_view s) {
  if (s.empty() || s.size() > kLongestNumeral) return false;
  std::string latin;
  for (char c : s) {
    const char d = RomanDigit(c);
    if (d == 0) return false;
    latin += d;
  }
  static constexpr std::pair<int, const char*> kValues[] = {
      {100, "C"}, {90, "XC"}, {50, "L"}, {40, "XL"}, {10, "X"}, {9, "IX"}, {5, "V"}, {4, "IV"}, {1, "I"}};
  auto value_of = [](char d) { return d == 'I' ? 1 : d == 'V' ? 5 : d == 'X' ? 10 : d == 'L' ? 50 : 100; };
  int value = 0;
  for (size_t i = 0; i < latin.size(); ++i) {
    const int v = value_of(latin[i]);
    value += i + 1 < latin.size() && value_of(latin[i + 1]) > v ? -v : v;
  }
  if (value <= 0 || value >= 400) return false;
  std::string canonical;
  for (const auto& [v, digits] : kValues) {
    while (value >= v) {
      canonical += digits;
      value -= v;
    }
  }
  return canonical == latin;
}

// The first word of s: its letters and digits up to the first other character.
std::string_view FirstWord(std::string_view s) {
  size_t k = 0;
  while (k < s.size() && IsLetterOrDigit(s[k])) ++k;
  return s.substr(0, k);
}

const std::vector<std::string>& Ordinals() {
  static const std::vector<std::string> kStems = [] {
    std::vector<std::string> stems;
    for (const char* utf8 :
         {"перв", "втор", "трет", "четв", "четыр", "пят", "шест", "седьм", "семн", "восьм", "восем",
          "девят", "девян", "десят", "одинн", "двен", "трин", "двад", "трид", "сорок", "сот",
          "последн", "заключ"}) {
      stems.push_back(Utf8ToCp1251(utf8));
    }
    return stems;
  }();
  return kStems;
}

// The kind a heading word ("Глава", "ЧАСТЬ") names, or kKinds.
Kind KindOfWord(std::string_view word) {
  static const std::array<std::pair<std::string, Kind>, 4> kWords = {{
      {Utf8ToCp1251("том"), kVolume},
      {Utf8ToCp1251("книга"), kVolume},
      {Utf8ToCp1251("часть"), kPart},
      {Utf8ToCp1251("глава"), kChapter},
  }};
  if (word.empty() || !IsUpper(word[0])) return kKinds;
  std::string lower(word);
  for (char& c : lower) c = Lower(c);
  for (const auto& [w, kind] : kWords) {
    if (lower == w) return kind;
  }
  return kKinds;
}

// What follows a heading word makes it one: nothing but marks, a number,
// or an ordinal word.
bool NumbersHeading(std::string_view rest) {
  rest = Trim(rest);
  const std::string_view word = FirstWord(rest);
  if (word.empty()) return rest.find_first_of("0123456789") == std::string_view::npos &&
                           std::none_of(rest.begin(), rest.end(), IsLetterOrDigit);
  if (std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; })) return true;
  if (IsRomanNumeral(word)) return true;
  std::string lower(word);
  for (char& c : lower) c = Lower(c);
  for (const std::string& stem : Ordinals()) {
    if (lower.starts_with(stem)) return true;
  }
  return false;
}

// The kind of heading line is, or kKinds when it is none.
Kind KindOf(std::string_view line) {
  if (line.empty() || line.size() > kLongestHeading) return kKinds;
  const char first = line[0];
  if (first == '*') {
    return line.find_first_not_of("* ") == std::string_view::npos ? kStars : kKinds;
  }
  if (RomanDigit(first) != 0) {
    std::string_view numeral = line;
    if (numeral.back() == '.') numeral.remove_suffix(1);
    if (IsRomanNumeral(numeral)) return kChapter;
  }
  // Т, К, Ч, Г: the heading words' first letters, a cheap test for most lines.
  if (first != '\xD2' && first != '\xCA' && first != '\xD7' && first != '\xC3') return kKinds;
  const std::string_view word = FirstWord(line);
  const Kind kind = KindOfWord(word);
  if (kind == kKinds || !NumbersHeading(line.substr(word.size()))) return kKinds;
  return kind;
}

// The first characters of headings: "*", the Roman digits, and Т, К, Ч, Г.
constexpr std::array<bool, 256> MakeMayBegin() {
  std::array<bool, 256> may{};
  for (unsigned char c : {'*', 'I', 'V', 'X', 'L', 'C'}) may[c] = true;
  for (unsigned char c : {0xD5, 0xD2, 0xCA, 0xD7, 0xC3}) may[c] = true;
  return may;
}
constexpr std::array<bool, 256> kMayBegin = MakeMayBegin();

}  // namespace

ChapterList FindChapters(const LineStore& lines, int32_t line_count,
                         std::string_view first_bytes) {
  ChapterList chapters;
  std::vector<Kind> kinds;
  const int32_t last = std::min(line_count, kMaxLineIndex);
  for (int32_t i = 1; i <= last; ++i) {
    if (static_cast<size_t>(i) <= first_bytes.size()) {
      const char first = first_bytes[static_cast<size_t>(i) - 1];
      if (first != ' ' && first != '\t' && !kMayBegin[static_cast<unsigned char>(first)]) continue;
    }
    const std::string_view raw = lines[i];
    // Most lines are told by their first character that is not a space.
    size_t k = 0;
    while (k < raw.size() && (raw[k] == ' ' || raw[k] == '\t')) ++k;
    if (k == raw.size() || !kMayBegin[static_cast<unsigned char>(raw[k])]) continue;
    const std::string_view line = Trim(raw);
    const Kind kind = KindOf(line);
    if (kind == kKinds) continue;
    chapters.push_back({std::string(line), 1, i});
    kinds.push_back(kind);
  }
  std::array<bool, kKinds> present{};
  for (Kind k : kinds) present[k] = true;
  for (size_t c = 0; c < chapters.size(); ++c) {
    chapters[c].level = 1 + static_cast<int>(std::count(present.begin(), present.begin() + kinds[c], true));
  }
  return chapters;
}

}  // namespace chtets
