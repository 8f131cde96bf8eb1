// Abbreviations in their spoken form: "т. е." is "то есть".

#include "base/cp1251.h"
#include "speech/rule_text.h"

namespace chtets::rules {
namespace {

enum Flags : uint8_t {
  kCapital = 1,   // may begin a sentence with a capital ("Т. е.", "См.")
  kEnds = 2,      // ends a phrase: its dot may end the sentence as well
  kNumber = 4,    // only before a number ("д. 5")
  kName = 8,      // only before a capitalised word ("г. Москва")
  kNamed = 16,    // only after what bears a name ("театр им. Пушкина")
};

struct Abbreviation {
  const char* written;  // the speech text's words, the dots of their own
  const char* spoken;
  uint8_t flags;
};

constexpr Abbreviation kAbbreviations[] = {
    {"т . е .", "то есть", kCapital},
    {"т . д .", "так далее", kEnds},
    {"т . п .", "тому подобное", kEnds},
    {"и др .", "и другие", kEnds | kCapital},
    {"и пр .", "и прочее", kEnds | kCapital},
    {"н . э .", "нашей эры", kEnds},
    {"им .", "имени", kNamed},
    {"ул .", "улица", kCapital},
    {"д .", "дом", kNumber},
    {"стр .", "страница", kCapital},
    {"см .", "смотри", kCapital},
    {"проф .", "профессор", kCapital},
    {"акад .", "академик", kCapital},
    {"св .", "святой", kCapital},
    {"г .", "город", kName},
    {"руб .", "рублей", kEnds},
    {"коп .", "копеек", kEnds},
    {"тыс .", "тысяч", kEnds},
    {"млн", "миллионов", 0},
    {"млрд", "миллиардов", 0},
    {"км", "километров", 0},
    {"кг", "килограммов", 0},
};

struct Entry {
  std::vector<std::string> words;
  std::string spoken;
  uint8_t flags;
};

std::vector<std::string> Split(const std::string& s) {
  std::vector<std::string> words;
  size_t at = 0;
  while (at < s.size()) {
    const size_t space = std::min(s.find(' ', at), s.size());
    words.push_back(s.substr(at, space - at));
    at = space + 1;
  }
  return words;
}

const std::vector<Entry>& Table() {
  static const std::vector<Entry> table = [] {
    std::vector<Entry> t;
    for (const Abbreviation& a : kAbbreviations)
      t.push_back({Split(Utf8ToCp1251(a.written)), Utf8ToCp1251(a.spoken), a.flags});
    return t;
  }();
  return table;
}

// What is named after someone: "театр им. Пушкина", "улицы им. Ленина".
bool BearsName(const RuleText& t, size_t i) {
  static const auto kStems =
      Cp1251Words({"университет", "институт", "театр", "завод", "фабрик", "школ", "библиотек",
                   "музе", "улиц", "преми", "орден", "колхоз", "совхоз", "площад", "парк",
                   "стадион", "двор", "академи", "училищ", "консерватори", "больниц", "лице",
                   "гимнази", "комбинат", "фонд", "проспект", "переул", "бульвар", "сквер",
                   "пароход", "теплоход", "ледокол", "корабл"});
  if (i >= t.size() || !t.IsCyrillic(i)) return false;
  const std::string_view w = t.Word(i);
  for (const std::string& stem : kStems)
    if (w.starts_with(stem)) return true;
  return false;
}

// Whether the abbreviation e is written at token i, from its character skip
// on (a joined tail), and the tokens it takes.
bool Matches(const RuleText& t, size_t i, uint32_t skip, const Entry& e) {
  if (i + e.words.size() > t.size()) return false;
  for (size_t k = 0; k < e.words.size(); ++k) {
    const size_t at = i + k;
    if (t.Word(at).substr(k == 0 ? skip : 0) != e.words[k]) return false;
    if (e.words[k] == ".") {
      if (!t.IsDot(at) || !t.Between(at - 1, at).empty()) return false;
      continue;
    }
    if (k == 0 && skip != 0) {
      // A joined letter is written alone in the page, a capital only where
      // a sentence may begin.
      const auto page_at = static_cast<size_t>(t.OriginAt(t.At(at).begin + skip));
      if (t.page()[page_at] != e.words[0][0] && (e.flags & kCapital) == 0) return false;
      continue;
    }
    if (!t.AsWritten(at)) return false;
    if (!t.LowerInPage(at) && !(k == 0 && (e.flags & kCapital) != 0 && t.Capitalised(at))) {
      return false;
    }
  }
  const size_t next = i + e.words.size();
  if ((e.flags & kNumber) != 0 && !(next < t.size() && t.IsDigits(next))) return false;
  if ((e.flags & kName) != 0 && !(next < t.size() && t.IsCyrillic(next) && t.Capitalised(next)))
    return false;
  if ((e.flags & kNamed) != 0 && !(i > 0 && BearsName(t, i - 1))) return false;
  return true;
}

}  // namespace

bool AbbreviationRule(const RuleText& t, size_t i, Rewrite& r) {
  // The builder may have joined the abbreviation's letter to the one-letter
  // words before it ("и т. д." into "ит . д ."): then only that tail is it.
  const bool dotted = i + 1 < t.size() && t.Word(i + 1) == ".";
  const uint32_t skip = dotted ? t.JoinedTail(i) : 0;
  const std::string_view w = t.Word(i).substr(skip);
  if (w.size() > 4) return false;
  // Most words are none: look further only where an abbreviation may be.
  const auto c = static_cast<unsigned char>(w[0]);
  const bool undotted = w.size() >= 2 && (c == 0xEA || c == 0xEC);  // "к", "м"
  const bool and_so_on = w.size() == 1 && c == 0xE8 && i + 1 < t.size() &&
                         t.Word(i + 1).size() == 2;  // "и др", "и пр"
  if (!dotted && !undotted && !and_so_on) return false;
  for (const Entry& e : Table()) {
    if (e.words[0][0] != w[0] || e.words[0] != w || !Matches(t, i, skip, e)) continue;
    if (skip != 0) r.Keep(i, 0, skip);
    r.Say(e.spoken, t.OriginAt(t.At(i).begin + skip));
    r.end = i + e.words.size();
    if ((e.flags & kEnds) != 0 && e.words.back() == "." && DotEndsSentence(t, r.end - 1))
      r.Keep(r.end - 1);
    return true;
  }
  return false;
}

}  // namespace chtets::rules
