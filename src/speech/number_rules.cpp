// Numbers in their case: "2-я", years before "год" and "г.", days before a
// month, and a count before a unit.

#include "speech/rule_text.h"

namespace chtets::rules {
namespace {

// Counted nouns: what stands after a number in the speech text and the
// noun's three counted forms.
struct Unit {
  const char* word;    // as the speech text has it
  bool dot;            // written with a dot, which goes with it
  bool needs_number;   // said in words only after a number
  bool multiplier;     // "тыс.", "млн": a unit after it is counted by it
  Gender gender;
  const char* forms[3];  // один, два, пять
};

constexpr Unit kUnits[] = {
    {"км", false, false, false, Gender::kMasculine, {"километр", "километра", "километров"}},
    {"м", false, true, false, Gender::kMasculine, {"метр", "метра", "метров"}},
    {"см", false, true, false, Gender::kMasculine, {"сантиметр", "сантиметра", "сантиметров"}},
    {"мм", false, true, false, Gender::kMasculine, {"миллиметр", "миллиметра", "миллиметров"}},
    {"кг", false, false, false, Gender::kMasculine, {"килограмм", "килограмма", "килограммов"}},
    {"г", false, true, false, Gender::kMasculine, {"грамм", "грамма", "граммов"}},
    {"руб", true, false, false, Gender::kMasculine, {"рубль", "рубля", "рублей"}},
    {"коп", true, false, false, Gender::kFeminine, {"копейка", "копейки", "копеек"}},
    {"тыс", true, false, true, Gender::kFeminine, {"тысяча", "тысячи", "тысяч"}},
    {"млн", false, false, true, Gender::kMasculine, {"миллион", "миллиона", "миллионов"}},
    {"млрд", false, false, true, Gender::kMasculine, {"миллиард", "миллиарда", "миллиардов"}},
    {"процентов", false, false, false, Gender::kMasculine, {"процент", "процента", "процентов"}},
};
constexpr size_t kUnitCount = std::size(kUnits);
constexpr size_t kGram = 5;
constexpr size_t kPercent = kUnitCount - 1;

struct UnitWords {
  std::string forms[3];
};

const std::vector<UnitWords>& UnitTable() {
  static const std::vector<UnitWords> table = [] {
    std::vector<UnitWords> t;
    for (const Unit& u : kUnits) {
      const auto w = Cp1251Words({u.forms[0], u.forms[1], u.forms[2]});
      t.push_back({{w[0], w[1], w[2]}});
    }
    return t;
  }();
  return table;
}

// The units' words as a table of their indices in kUnits.
const WordTable& UnitNames() {
  static const WordTable names = [] {
    WordTable words;
    for (size_t u = 0; u < kUnitCount; ++u) words.Add({kUnits[u].word}, static_cast<int>(u));
    return words;
  }();
  return names;
}

// The unit at token i, its index in kUnits, and the tokens it takes (two
// with its dot). "процентов" counts only where a percent sign became it.
bool UnitAt(const RuleText& t, size_t i, size_t& unit, size_t& taken) {
  if (i >= t.size() || !t.IsCyrillic(i)) return false;
  const int found = UnitNames().Find(t.Word(i));
  if (found >= 0) {
    const auto u = static_cast<size_t>(found);
    if (u == kPercent) {
      const int32_t at = t.Origin(i);
      if (static_cast<size_t>(at) >= t.page().size() || t.page()[at] != '%') return false;
    } else if (!t.AsWritten(i) || !t.LowerInPage(i)) {
      return false;
    }
    const bool dotted = t.IsDot(i + 1) && t.Between(i, i + 1).empty();
    if (kUnits[u].dot && !dotted) return false;
    // "5 г." is as likely a year cut short as grams at a sentence end.
    if (u == kGram && dotted) return false;
    unit = u;
    taken = kUnits[u].dot ? 2 : 1;
    return true;
  }
  return false;
}

const UnitWords& Forms(size_t unit) { return UnitTable()[unit]; }

// A number said as a whole word: digits as written, no leading zero.
bool WholeNumber(const RuleText& t, size_t i, uint64_t& n) {
  if (i >= t.size() || !t.IsDigits(i) || !t.AsWritten(i)) return false;
  const std::string_view w = t.Word(i);
  if (w.size() > 1 && w[0] == '0') return false;
  // A number after a decimal comma or point is the fraction of the one
  // before it; three digits after a space and a shorter number are a group
  // of thousands ("1 500").
  const char before = t.PageBefore(i);
  const int32_t at = t.Origin(i);
  const auto digit = [&t](int32_t k) {
    return k >= 0 && t.page()[static_cast<size_t>(k)] >= '0' && t.page()[static_cast<size_t>(k)] <= '9';
  };
  if ((before == ',' || before == '.') && digit(at - 2)) return false;
  if (w.size() == 3 && i > 0 && t.IsDigits(i - 1) && t.Word(i - 1).size() <= 3 &&
      t.Between(i - 1, i) == " ") {
    return false;
  }
  return ParseDigits(w, n);
}

// The groups of thousands that follow token i ("1 500 000"): the last of
// them, n growing by each.
size_t Groups(const RuleText& t, size_t i, uint64_t& n) {
  if (t.Word(i).size() > 3) return i;
  size_t last = i;
  while (last + 1 < t.size() && t.Word(last + 1).size() == 3 && t.IsDigits(last + 1) &&
         t.AsWritten(last + 1) && t.Between(last, last + 1) == " " && n <= kMaxWordNumber / 1000) {
    uint64_t group = 0;
    ParseDigits(t.Word(++last), group);
    n = n * 1000 + group;
  }
  return last;
}

// A dash or hyphen between two numbers of a range: "1941-1945", "5 - 7".
bool RangeDash(std::string_view between) {
  int dashes = 0;
  for (char c : between) {
    if (c == '-' || c == '\x96' || c == '\x97') ++dashes;
    else if (c != ' ') return false;
  }
  return dashes == 1;
}

// The case of a year or day from the words before token i.
Case CaseBefore(const RuleText& t, size_t i, Case none) {
  Case c = none;
  if (i == 0) return c;
  if (IsMonthOrSeason(t, i - 1)) return Case::kGenitive;
  CaseAfterPreposition(t, i - 1, c);
  return c;
}

void SayOrdinal(uint64_t n, Gender g, Case c, int32_t origin, Rewrite& r) {
  AppendOrdinal(n, g, c, r.Words());
  r.Said(origin);
}

// "2-я", "5-го": a number and its ending glued by a hyphen.
bool EndingRule(const RuleText& t, size_t i, uint64_t n, Rewrite& r) {
  const size_t e = i + 1;
  if (e >= t.size() || !t.IsCyrillic(e) || t.Word(e).size() > 3 || t.Between(i, e) != "-" ||
      !t.AsWritten(e)) {
    return false;
  }
  std::string words;
  if (!SayWithEnding(n, t.Word(e), words)) return false;
  r.Say(words, t.Origin(i));
  r.end = e + 1;
  return true;
}

// Years: "в 1995 году", "1812 г.", "1941-1945 гг.".
bool YearRule(const RuleText& t, size_t i, uint64_t n, size_t second, uint64_t n2, Rewrite& r) {
  static const WordTable kNouns({"год", "года", "году", "годом", "годах", "годы", "годов",
                                 "годам", "годами"});
  static const auto kPlural = Cp1251Words({"годы", "годов", "годам", "годы", "годами", "годах"});
  static const auto kSingular = Cp1251Words({"год", "года", "году", "год", "годом", "году"});
  static const std::string kG = Cp1251Words({"г"})[0];
  static const std::string kGg = Cp1251Words({"гг"})[0];
  const size_t k = (second != 0 ? second : i) + 1;
  if (k >= t.size() || !t.IsCyrillic(k)) return false;
  const std::string_view w = t.Word(k);
  const int found = kNouns.Find(w);
  if ((found < 0 && w != kG && w != kGg) || !t.AsWritten(k)) return false;
  const bool abbreviated = (w == kG || w == kGg) && t.IsDot(k + 1) && t.LowerInPage(k);
  size_t noun = 0;
  if (!abbreviated) {
    if (found < 0) return false;
    noun = static_cast<size_t>(found);
  }
  // Only a year is in the prepositional; "2 года" is a count of years.
  const bool prepositional = !abbreviated && (noun == 2 || noun == 4);
  if (n > 9999 || n2 > 9999 || (n < 100 && !prepositional)) return false;
  Case c = Case::kNominative;
  static constexpr Case kNounCase[] = {Case::kNominative, Case::kGenitive,     Case::kPrepositional,
                                       Case::kInstrumental, Case::kPrepositional, Case::kNominative,
                                       Case::kGenitive,   Case::kDative,       Case::kInstrumental};
  if (abbreviated) {
    c = CaseBefore(t, i, Case::kNominative);
  } else {
    c = kNounCase[noun];
    Case before;
    if (noun == 2 && i > 0 && CaseAfterPreposition(t, i - 1, before) && before == Case::kDative)
      c = Case::kDative;
  }
  SayOrdinal(n, Gender::kMasculine, c, t.Origin(i), r);
  if (second != 0) SayOrdinal(n2, Gender::kMasculine, c, t.Origin(second), r);
  if (!abbreviated) {
    r.Keep(k);
    r.end = k + 1;
    return true;
  }
  const bool plural = w == kGg || second != 0;
  r.Say((plural ? kPlural : kSingular)[static_cast<int>(c)], t.Origin(k));
  r.end = k + 2;
  if (DotEndsSentence(t, k + 1)) {
    r.Keep(k + 1);
  }
  return true;
}

// A day before a month: "21 марта" as "двадцать первого марта".
bool DayRule(const RuleText& t, size_t i, uint64_t n, size_t second, uint64_t n2, Rewrite& r) {
  static const WordTable kMonths({"января", "февраля", "марта", "апреля", "мая", "июня", "июля",
                                  "августа", "сентября", "октября", "ноября", "декабря"});
  const size_t k = (second != 0 ? second : i) + 1;
  if (k >= t.size() || !kMonths.Has(t.Word(k)) || !t.AsWritten(k)) return false;
  if (n < 1 || n > 31 || n2 > 31) return false;
  Case c = CaseBefore(t, i, Case::kGenitive);
  if (c != Case::kDative && c != Case::kAccusative) c = Case::kGenitive;
  SayOrdinal(n, Gender::kNeuter, c, t.Origin(i), r);
  if (second != 0) SayOrdinal(n2, Gender::kNeuter, c, t.Origin(second), r);
  r.end = k;  // the month stays as it is
  return true;
}

// The fraction of "3,5" or "10.5" right after token i: its value and the
// number of its digits.
bool FractionAfter(const RuleText& t, size_t i, size_t& frac, uint64_t& value) {
  size_t f = i + 1;
  if (t.IsDot(f) && t.Between(i, f).empty()) ++f;  // "10.5" is "10", ".", "5"
  if (f >= t.size() || !t.IsDigits(f) || t.Word(f).size() > 3 || !t.AsWritten(f)) return false;
  const char mark = t.PageBefore(f);
  const int32_t right_after = t.Origin(i) + static_cast<int32_t>(t.Word(i).size()) + 1;
  if ((mark != ',' && mark != '.') || t.Origin(f) != right_after) return false;
  frac = f;
  return ParseDigits(t.Word(f), value);
}

// "5 км", "1 руб.", "5 тыс. руб.", "3,5 кг", "50%".
bool UnitRule(const RuleText& t, size_t i, size_t last, uint64_t n, Rewrite& r) {
  static const auto kFraction =
      Cp1251Words({"целая", "целых", "десятая", "десятых", "сотая", "сотых", "тысячная",
                   "тысячных"});
  size_t frac = 0;
  uint64_t frac_value = 0;
  const bool decimal = last == i && FractionAfter(t, i, frac, frac_value);
  const size_t k = decimal ? frac + 1 : last + 1;
  size_t unit = 0;
  size_t taken = 0;
  // "стр. 12, см. выше": a comma parts the number from what follows.
  if (k >= t.size() || t.Between(k - 1, k).find_first_not_of(' ') != std::string_view::npos ||
      !UnitAt(t, k, unit, taken)) {
    return false;
  }
  // "1812 г" is a year missing its dot as often as grams.
  if (unit == kGram && !decimal && n >= 1000 && n <= 2100) return false;
  std::string words;
  const int32_t origin = t.Origin(i);
  if (decimal) {
    AppendCardinal(n, Gender::kFeminine, words);
    const bool one = CountFormOf(n) == CountForm::kOne;
    words += ' ';
    words += kFraction[one ? 0 : 1];
    AppendCardinal(frac_value, Gender::kFeminine, words);
    const size_t digits = t.Word(frac).size();
    words += ' ';
    words += kFraction[digits * 2 + (CountFormOf(frac_value) == CountForm::kOne ? 0 : 1)];
    r.Say(words, origin);
    r.Say(Forms(unit).forms[1], t.Origin(k));
  } else {
    AppendCardinal(n, kUnits[unit].gender, r.Words());
    r.Said(origin);
    r.Say(Forms(unit).forms[static_cast<int>(CountFormOf(n))], t.Origin(k));
  }
  size_t end = k + taken;
  // A unit counted by "тыс." or "млн" takes the form of many.
  size_t next = 0;
  size_t next_taken = 0;
  if (kUnits[unit].multiplier && UnitAt(t, end, next, next_taken) && !kUnits[next].multiplier &&
      !kUnits[next].needs_number) {
    r.Say(Forms(next).forms[2], t.Origin(end));
    unit = next;
    end += next_taken;
  }
  r.end = end;
  if (kUnits[unit].dot && DotEndsSentence(t, end - 1)) r.Keep(end - 1);
  return true;
}

}  // namespace

bool SayWithEnding(uint64_t n, std::string_view ending, std::string& out) {
  if (ending.empty()) return false;
  std::string words;
  const char last = ending.back();
  if (last == '\xF5' || last == '\xE8') {  // "х", "и": "2-х", "5-ти" are counts
    if (AppendCardinalGenitive(n, words) && std::string_view(words).ends_with(ending)) {
      out += words;
      return true;
    }
  }
  static constexpr std::pair<Gender, Case> kTried[] = {
      {Gender::kMasculine, Case::kNominative},   {Gender::kFeminine, Case::kNominative},
      {Gender::kNeuter, Case::kNominative},      {Gender::kMasculine, Case::kGenitive},
      {Gender::kMasculine, Case::kDative},       {Gender::kMasculine, Case::kPrepositional},
      {Gender::kMasculine, Case::kInstrumental}, {Gender::kFeminine, Case::kGenitive},
      {Gender::kFeminine, Case::kAccusative},    {Gender::kPlural, Case::kNominative},
      {Gender::kPlural, Case::kGenitive},        {Gender::kPlural, Case::kDative},
      {Gender::kPlural, Case::kInstrumental},
  };
  for (const auto& [g, c] : kTried) {
    words.clear();
    if (!AppendOrdinal(n, g, c, words)) return false;
    if (std::string_view(words).ends_with(ending)) {
      out += words;
      return true;
    }
  }
  return false;
}

bool NumberRule(const RuleText& t, size_t i, Rewrite& r) {
  uint64_t n = 0;
  if (!t.IsDigits(i) || !t.AsWritten(i)) return false;
  // "05 мая": a day may have its zero.
  const std::string_view w = t.Word(i);
  if (w.size() == 2 && w[0] == '0' && ParseDigits(w, n) && DayRule(t, i, n, 0, 0, r)) return true;
  if (!WholeNumber(t, i, n)) return false;
  if (EndingRule(t, i, n, r)) return true;
  const size_t last = Groups(t, i, n);
  if (last != i) return UnitRule(t, i, last, n, r);
  size_t second = 0;
  uint64_t n2 = 0;
  if (i + 1 < t.size() && RangeDash(t.Between(i, i + 1)) && WholeNumber(t, i + 1, n2) &&
      n2 > n) {
    second = i + 1;
  }
  if (YearRule(t, i, n, second, n2, r) || DayRule(t, i, n, second, n2, r)) return true;
  return second == 0 && UnitRule(t, i, i, n, r);
}

}  // namespace chtets::rules
