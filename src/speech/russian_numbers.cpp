/*
 * Turns numbers into Russian words in CP1251, appended to a text the caller passes in. Cardinals
 * are written by three-digit groups from the billions down. For an ordinal, the part that takes
 * the adjective ending is cut off, the rest is written as a cardinal, and then stem and ending are
 * joined. Both draw on word tables built at first use and shared afterwards; ordinals below 100
 * come from a second table that the general builder fills. The appending functions check the range
 * before they write, so the helpers rely on values already in range.
 */
#include "speech/russian_numbers.h"

#include <array>

#include "base/cp1251.h"

namespace chtets {
namespace {

// Every word below, in CP1251, converted once.
struct Words {
  std::array<std::string, 20> units;       // 0..19, masculine
  std::array<std::string, 10> tens;        // index 2..9
  std::array<std::string, 10> hundreds;    // index 1..9
  std::array<std::string, 20> units_gen;   // genitive 1..19
  std::array<std::string, 10> tens_gen;    // index 1..9
  std::array<std::string, 10> hundreds_gen;
  std::array<std::string, 10> joined;      // 1..9 inside a compound ("двух", "одно")
  std::string one_f, one_n, two_f;
  // Scale nouns by count form: тысяча тысячи тысяч, ...
  std::array<std::array<std::string, 3>, 3> scales;
  // Ordinal stems for 1..19, the tens and the hundreds, and of the scales.
  std::array<std::string, 20> unit_stems;
  std::array<std::string, 10> ten_stems;
  std::array<std::string, 10> hundred_stems;
  std::array<std::string, 3> scale_stems;
  // Endings [kind][gender][case]; kind 0 plain ("пятый"), 1 stressed
  // ("второй"), 2 soft ("третий").
  std::string endings[3][4][6];
};

// Stores the words from index from on, so that a table's index is the digit or number it stands
// for. The list must fit in N - from slots, as nothing checks it.
template <size_t N>
void Fill(std::array<std::string, N>& to, std::initializer_list<const char*> utf8, size_t from = 0) {
  for (const char* w : utf8) to[from++] = Utf8ToCp1251(w);
}

Words MakeWords() {
  Words w;
  Fill(w.units, {"ноль", "один", "два", "три", "четыре", "пять", "шесть", "семь", "восемь",
                 "девять", "десять", "одиннадцать", "двенадцать", "тринадцать", "четырнадцать",
                 "пятнадцать", "шестнадцать", "семнадцать", "восемнадцать", "девятнадцать"});
  Fill(w.tens, {"двадцать", "тридцать", "сорок", "пятьдесят", "шестьдесят", "семьдесят",
                "восемьдесят", "девяносто"}, 2);
  Fill(w.hundreds, {"сто", "двести", "триста", "четыреста", "пятьсот", "шестьсот", "семьсот",
                    "восемьсот", "девятьсот"}, 1);
  Fill(w.units_gen, {"одного", "двух", "трёх", "четырёх", "пяти", "шести", "семи", "восьми",
                     "девяти", "десяти", "одиннадцати", "двенадцати", "тринадцати",
                     "четырнадцати", "пятнадцати", "шестнадцати", "семнадцати", "восемнадцати",
                     "девятнадцати"}, 1);
  Fill(w.tens_gen, {"десяти", "двадцати", "тридцати", "сорока", "пятидесяти", "шестидесяти",
                    "семидесяти", "восьмидесяти", "девяноста"}, 1);
  Fill(w.hundreds_gen, {"ста", "двухсот", "трёхсот", "четырёхсот", "пятисот", "шестисот",
                        "семисот", "восьмисот", "девятисот"}, 1);
  Fill(w.joined, {"одно", "двух", "трёх", "четырёх", "пяти", "шести", "семи", "восьми", "девяти"},
       1);
  w.one_f = Utf8ToCp1251("одна");
  w.one_n = Utf8ToCp1251("одно");
  w.two_f = Utf8ToCp1251("две");
  Fill(w.scales[0], {"тысяча", "тысячи", "тысяч"});
  Fill(w.scales[1], {"миллион", "миллиона", "миллионов"});
  Fill(w.scales[2], {"миллиард", "миллиарда", "миллиардов"});
  Fill(w.unit_stems, {"", "перв", "втор", "трет", "четвёрт", "пят", "шест", "седьм", "восьм",
                      "девят", "десят", "одиннадцат", "двенадцат", "тринадцат", "четырнадцат",
                      "пятнадцат", "шестнадцат", "семнадцат", "восемнадцат", "девятнадцат"});
  Fill(w.ten_stems, {"двадцат", "тридцат", "сороков", "пятидесят", "шестидесят", "семидесят",
                     "восьмидесят", "девяност"}, 2);
  Fill(w.hundred_stems, {"сот", "двухсот", "трёхсот", "четырёхсот", "пятисот", "шестисот",
                         "семисот", "восьмисот", "девятисот"}, 1);
  Fill(w.scale_stems, {"тысячн", "миллионн", "миллиардн"});
  // Rows follow the order of Gender and columns that of Case, since BuildOrdinal indexes by the
  // enums' values. Reordering either enum means reordering both tables.
  const char* plain[4][6] = {{"ый", "ого", "ому", "ый", "ым", "ом"},
                             {"ая", "ой", "ой", "ую", "ой", "ой"},
                             {"ое", "ого", "ому", "ое", "ым", "ом"},
                             {"ые", "ых", "ым", "ые", "ыми", "ых"}};
  const char* soft[4][6] = {{"ий", "ьего", "ьему", "ий", "ьим", "ьем"},
                            {"ья", "ьей", "ьей", "ью", "ьей", "ьей"},
                            {"ье", "ьего", "ьему", "ье", "ьим", "ьем"},
                            {"ьи", "ьих", "ьим", "ьи", "ьими", "ьих"}};
  for (int g = 0; g < 4; ++g) {
    for (int c = 0; c < 6; ++c) {
      w.endings[0][g][c] = w.endings[1][g][c] = Utf8ToCp1251(plain[g][c]);
      w.endings[2][g][c] = Utf8ToCp1251(soft[g][c]);
    }
  }
  // The stressed kind differs from the plain one only here, in the masculine nominative and
  // accusative ("второй"), so this must come after the loop that copies the plain endings.
  w.endings[1][0][0] = w.endings[1][0][3] = Utf8ToCp1251("ой");
  return w;
}

const Words& W() {
  static const Words words = MakeWords();
  return words;
}

// Puts a space first unless out is empty or already ends in one, so callers can append to a text
// already begun without tracking separators.
void Word(std::string& out, std::string_view word) {
  if (!out.empty() && out.back() != ' ') out += ' ';
  out += word;
}

// 1..999 in the nominative; gender shapes the last word.
void AppendGroup(uint32_t n, Gender gender, std::string& out) {
  const Words& w = W();
  if (n >= 100) Word(out, w.hundreds[n / 100]);
  n %= 100;
  if (n >= 20) {
    Word(out, w.tens[n / 10]);
    n %= 10;
  }
  // Round tens and hundreds are complete here; going on would add "ноль" after "двадцать".
  if (n == 0) return;
  if (n == 1 && gender == Gender::kFeminine) return Word(out, w.one_f);
  if (n == 1 && gender == Gender::kNeuter) return Word(out, w.one_n);
  if (n == 2 && gender == Gender::kFeminine) return Word(out, w.two_f);
  Word(out, w.units[n]);
}

// Count k (1..999) as the first part of a compound: "двух", "двадцатипяти".
std::string JoinedCount(uint32_t k) {
  const Words& w = W();
  std::string s;
  // 100 and 90 keep their nominative inside a compound ("стотысячный", "девяностотысячный"); the
  // other hundreds and tens take the genitive. So 125 gives "стодвадцатипяти", and 0 gives an
  // empty text.
  if (k >= 100) s += k / 100 == 1 ? w.hundreds[1] : w.hundreds_gen[k / 100];
  k %= 100;
  if (k >= 10 && k <= 19) return s + w.units_gen[k];
  if (k >= 20) s += k / 10 == 9 ? w.tens[9] : w.tens_gen[k / 10];
  if (k % 10 != 0) s += w.joined[k % 10];
  return s;
}

}  // namespace

bool ParseDigits(std::string_view digits, uint64_t& n) {
  // Twelve digits at most keep the value within kMaxWordNumber and far from overflow.
  if (digits.empty() || digits.size() > 12) return false;
  // n is written while the digits are read, so after a false return it may hold a partial value:
  // "12a" leaves 12.
  n = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + static_cast<uint64_t>(c - '0');
  }
  return true;
}

CountForm CountFormOf(uint64_t n) {
  const uint64_t last2 = n % 100;
  // Must come before the test of the last digit: 12 and 112 take the many form, while 22 takes the
  // few form.
  if (last2 >= 11 && last2 <= 14) return CountForm::kMany;
  const uint64_t last = n % 10;
  if (last == 1) return CountForm::kOne;
  if (last >= 2 && last <= 4) return CountForm::kFew;
  return CountForm::kMany;
}

bool AppendCardinal(uint64_t n, Gender gender, std::string& out) {
  if (n > kMaxWordNumber) return false;
  const Words& w = W();
  if (n == 0) {
    Word(out, w.units[0]);
    return true;
  }
  static constexpr uint64_t kScale[] = {1'000, 1'000'000, 1'000'000'000};
  for (int s = 2; s >= 0; --s) {
    const auto group = static_cast<uint32_t>(n / kScale[s] % 1000);
    if (group == 0) continue;
    // A group of one is said by its scale noun alone, and only "тысяча" is feminine: 2001000 gives
    // "два миллиона тысяча", 2000 "две тысячи".
    if (group != 1) AppendGroup(group, s == 0 ? Gender::kFeminine : Gender::kMasculine, out);
    Word(out, w.scales[s][static_cast<int>(CountFormOf(group))]);
  }
  const auto units = static_cast<uint32_t>(n % 1000);
  if (units != 0) AppendGroup(units, gender, out);
  return true;
}

bool AppendCardinalGenitive(uint64_t n, std::string& out) {
  if (n < 1 || n > 999) return false;
  const Words& w = W();
  if (n >= 100) Word(out, w.hundreds_gen[n / 100]);
  n %= 100;
  // 10 to 19 are single words in units_gen, so only from 20 on are tens and units split.
  if (n >= 20) {
    Word(out, w.tens_gen[n / 10]);
    n %= 10;
  }
  if (n != 0) Word(out, w.units_gen[n]);
  return true;
}

namespace {

// n (1 to kMaxWordNumber) as an ordinal, built word by word.
void BuildOrdinal(uint64_t n, Gender gender, Case c, std::string& out) {
  const Words& w = W();
  std::string_view stem;
  // stem may be a view of this string, so it has to live until Word has copied the stem.
  std::string joined;  // a round number's count and scale
  int kind = 0;
  uint64_t last = 0;  // the part the ordinal word stands for
  const uint64_t units = n % 1000;
  if (units != 0) {
    const uint64_t two = units % 100;
    if (two >= 10 && two <= 19) {
      last = two;
    } else if (units % 10 != 0) {
      last = units % 10;
    } else {
      // With no unit digit, the ordinal word is the tens, or the whole hundreds when those are
      // zero too: 1940 gives 40, 1900 gives 900.
      last = two != 0 ? two : units;
    }
    if (last < 20) {
      stem = w.unit_stems[last];
      // Only 3 is soft; 2, 6, 7 and 8 are stressed. Since 12 to 19 keep their full value in last,
      // "двенадцатый" stays plain.
      kind = last == 3 ? 2 : (last == 2 || (last >= 6 && last <= 8)) ? 1 : 0;
    } else if (last < 100) {
      stem = w.ten_stems[last / 10];
      kind = last == 40 ? 1 : 0;
    } else {
      stem = w.hundred_stems[last / 100];
    }
  } else {
    uint64_t scale = 1000;
    int s = 0;
    // Finds the lowest non-zero group. n must not be 0, or no group would stop the loop; the upper
    // limit on n keeps s within the three scale stems.
    while (n / scale % 1000 == 0) {
      scale *= 1000;
      ++s;
    }
    const uint64_t k = n / scale % 1000;
    last = k * scale;
    // A count of one is passed as 0 to leave it out: 1000 gives "тысячный", while 21000 gives
    // "двадцатиоднотысячный".
    joined = JoinedCount(static_cast<uint32_t>(k == 1 ? 0 : k)) + w.scale_stems[s];
    stem = joined;
  }
  // For 1995, last is 5 and 1990 is written as "тысяча девятьсот девяносто". The remainder always
  // ends in a zero digit, so the gender passed has no effect. When nothing remains the call is
  // skipped, as it would write "ноль".
  if (n != last) AppendCardinal(n - last, Gender::kMasculine, out);
  Word(out, stem);
  out += w.endings[kind][static_cast<int>(gender)][static_cast<int>(c)];
}

// The ordinals below 100 in every gender and case, as BuildOrdinal writes
// them to an empty text, built once: headings, centuries and days say them
// over and over.
class SmallOrdinals {
 public:
  static constexpr uint64_t kBelow = 100;

  SmallOrdinals() {
    std::string words;
    for (int g = 0; g < kGenders; ++g) {
      for (int c = 0; c < kCases; ++c) {
        for (uint64_t n = 1; n < kBelow; ++n) {
          words.clear();
          BuildOrdinal(n, static_cast<Gender>(g), static_cast<Case>(c), words);
          // Offsets are kept rather than views, because text_ may move its buffer as it grows.
          begin_[g][c][n] = static_cast<uint32_t>(text_.size());
          text_ += words;
          end_[g][c][n] = static_cast<uint32_t>(text_.size());
        }
      }
    }
  }

  // n must be below kBelow, as the index is not checked. The view points into text_ and is valid
  // only as long as this object.
  std::string_view Get(uint64_t n, Gender g, Case c) const {
    const auto gi = static_cast<int>(g);
    const auto ci = static_cast<int>(c);
    return std::string_view(text_).substr(begin_[gi][ci][n], end_[gi][ci][n] - begin_[gi][ci][n]);
  }

 private:
  static constexpr int kGenders = 4;
  static constexpr int kCases = 6;
  std::string text_;
  uint32_t begin_[kGenders][kCases][kBelow] = {};
  uint32_t end_[kGenders][kCases][kBelow] = {};
};

}  // namespace

bool AppendOrdinal(uint64_t n, Gender gender, Case c, std::string& out) {
  if (n < 1 || n > kMaxWordNumber) return false;
  if (n < SmallOrdinals::kBelow) {
    // Built at the first ordinal below 100. Its entries carry no leading space, so Word adds one
    // where out needs it.
    static const SmallOrdinals small;
    Word(out, small.Get(n, gender, c));
    return true;
  }
  BuildOrdinal(n, gender, c, out);
  return true;
}

}  // namespace chtets
