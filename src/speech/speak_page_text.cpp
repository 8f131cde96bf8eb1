#include "speech/speak_page_text.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "base/cp1251.h"
#include "core/main_form.h"
#include "speech/reading_rules.h"
#include "speech/replacement_table.h"
#include "speech/speech_link.h"

namespace chtets {
namespace {

constexpr unsigned char kEllipsis = 0x85;  // "…" in CP1251

bool IsCyrillic(unsigned char c) { return c >= 0xE0 || c == 0xB8; }  // "а" to "я", "ё"
bool IsLetter(unsigned char c) { return IsCyrillic(c) || (c >= 'a' && c <= 'z'); }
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

// What was written or counted last; the character pass leaves them to the
// count, which goes on from where the pass stopped.
struct Marks {
  bool end = true;    // a sentence end
  bool space = true;  // a space between words
  bool line = true;   // false right after a line break written as a space
};

// A text being built with, for each character, the offset in the given text
// of the character it came from.
struct Traced {
  std::string s;
  std::vector<int32_t> from;

  void Reserve(size_t n) {
    s.reserve(n);
    from.reserve(n);
  }
  void Put(char c, int32_t origin) {
    s += c;
    from.push_back(origin);
  }
  void Put(std::string_view piece, int32_t origin) {
    s += piece;
    from.insert(from.end(), piece.size(), origin);
  }
  // Character i of other, with its origin.
  void Take(const Traced& other, size_t i) { Put(other.s[i], other.from[i]); }
};

void WriteLineBreak(Traced& t, Marks& m, int32_t at) {
  // A second line break with no word between ends the sentence, unless it
  // has ended already.
  if (!m.end && !m.line) {
    t.Put(". ", at);
    m = {.end = true, .space = false, .line = true};
  } else {
    m.line = false;
    t.Put(' ', at);
  }
}

// The length of the mark of a note at text[i] ("[1]", "[12]", "[*]"), 0
// when there is none.
size_t NoteMarkLength(const std::string& text, size_t i) {
  if (text[i] != '[') return 0;
  size_t k = i + 1;
  while (k < text.size() && k - i <= 4 && (IsDigit(static_cast<unsigned char>(text[k])) || text[k] == '*')) ++k;
  return k > i + 1 && k < text.size() && text[k] == ']' ? k - i + 1 : 0;
}

// The given text lower-cased, with punctuation spaced out and line breaks as
// spaces or sentence ends; characters of no class are dropped.
// The marks of notes are passed over when note_marks is set.
Traced SpokenCharacters(const std::string& text, Marks& m, bool note_marks) {
  static const std::string kPercent = Utf8ToCp1251(" процентов ");
  Traced t;
  t.Reserve(text.size() + text.size() / 2);
  char prev = ' ';
  for (size_t i = 0; i < text.size(); ++i) {
    const char lower = LowerCp1251(text[i]);
    const auto c = static_cast<unsigned char>(lower);
    const auto at = static_cast<int32_t>(i);
    if (const size_t mark = note_marks ? NoteMarkLength(text, i) : 0; mark > 0) {
      // A note's mark ("[1]") is not said in the middle of a sentence.
      i += mark - 1;
      continue;
    }
    if (c == '\n' && prev == '\r') {
      WriteLineBreak(t, m, at);
    } else if (IsLetter(c) || IsDigit(c)) {
      t.Put(lower, at);
      m = {.end = false, .space = false, .line = true};
    } else if (IsSentenceMark(c)) {
      t.Put(' ', at);
      t.Put(lower, at);
      t.Put(' ', at);
      m.space = false;
      m.end = true;
    } else if (IsSeparator(c)) {
      if (!m.space) t.Put(' ', at);
      m.space = true;
    } else if (IsCopied(c)) {
      t.Put(lower, at);
    } else if (c == '%') {
      t.Put(kPercent, at);
    } else if (c == kEllipsis) {
      t.Put(" . ", at);
      m = {.end = true, .space = false, .line = true};
    }
    prev = lower;
  }
  return t;
}

void CollapseSpaces(Traced& t) {
  std::string& s = t.s;
  size_t w = 0;
  for (size_t r = 0; r < s.size(); ++r) {
    if (s[r] == ' ' && w > 0 && s[w - 1] == ' ') continue;
    t.from[w] = t.from[r];
    s[w++] = s[r];
  }
  s.resize(w);
  t.from.resize(w);
}

// Closes up words printed with a space between their letters ("в м е с т е"
// is spoken "вместе"); runs of one-letter Cyrillic words join the same way.
// Latin letters and digits take no part. The text gets a leading space.
void JoinSpacedLetters(Traced& t) {
  if (t.s.front() != ' ') {
    t.s.insert(t.s.begin(), ' ');
    t.from.insert(t.from.begin(), t.from.front());
  }
  const std::string& s = t.s;
  auto lone_letter = [&s](size_t q) {
    return IsCyrillic(s[q]) && (q + 1 == s.size() || s[q + 1] == ' ');
  };
  Traced out;
  out.Reserve(s.size());
  out.Take(t, 0);
  size_t i = 1;
  while (i + 2 < s.size()) {
    if (s[i - 1] == ' ' && s[i + 1] == ' ' && IsCyrillic(s[i])) {
      size_t last = i;
      for (size_t q = i + 2; q < s.size() && lone_letter(q); q += 2) last = q;
      if (last > i) {
        for (size_t q = i; q <= last; q += 2) out.Take(t, q);
        i = last + 1;
        continue;
      }
    }
    out.Take(t, i++);
  }
  while (i < s.size()) out.Take(t, i++);
  t = std::move(out);
}

// Drops the space before a mark. The character right after a mark that was
// closed up is kept as it is, so of " . . ." only the first pair closes up.
void CloseUpMarks(Traced& t) {
  const std::string& s = t.s;
  Traced out;
  out.Reserve(s.size());
  size_t i = 0;
  while (i + 1 < s.size()) {
    if (s[i] == ' ' && ClosesUp(s[i + 1])) {
      out.Take(t, i + 1);
      if (i + 2 < s.size()) out.Take(t, i + 2);
      i += 3;
    } else {
      out.Take(t, i++);
    }
  }
  if (i < s.size()) out.Take(t, i);
  t = std::move(out);
}

// The speaking time of the speech text: a run of marks costs one mark, a
// space costs only once in a run and nothing after a sentence end.
float CountSeconds(const ReaderState& st, const std::string& s, Marks& m) {
  float sum = 0;
  for (char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (IsLetter(c)) {
      m.end = m.space = false;
      sum += st.SecPerLetter;
    } else if (IsDigit(c)) {
      m.end = m.space = false;
      sum += st.SecPerDigit;
    } else if (IsCountedMark(c)) {
      if (!m.end) {
        m.space = false;
        sum += st.SecPerPunct;
        m.end = true;
      }
    } else if (c == ' ' && !m.space) {
      m.space = true;
      if (!m.end) sum += st.SecPerSpace;
    }
  }
  return sum;
}

}  // namespace

SpeechText MakeSpeechText(const ReaderState& st, const std::string& text) {
  SpeechText result;
  if (text.empty()) return result;
  result.sent = true;

  Marks marks;
  // Only a structured book's marks are known to be notes' (its reader made
  // them); a text file's brackets are said as they stand.
  Traced t = SpokenCharacters(text, marks, st.BookKind == kBookFb2 || st.BookKind == kBookEpub);
  CollapseSpaces(t);
  float seconds = 0;
  if (!t.s.empty()) {
    JoinSpacedLetters(t);
    ApplyReplacementTable(st, t.s, &t.from);
    // After the table, so the listener's own readings win.
    if (st.AsWritten == kFalse) ApplyReadingRules(text, t.s, t.from);
    CloseUpMarks(t);
    seconds = CountSeconds(st, t.s, marks);
  }

  seconds = static_cast<float>(static_cast<double>(seconds) * st.PageMul + st.PageAdd);
  // The last pages get time for the closing message to be heard out.
  if (std::llabs(static_cast<long long>(st.LineCount) - st.CurLine) < 50) seconds += 2;
  result.seconds = seconds;
  if (t.s.empty()) t.Put(' ', 0);  // nothing to say: silence
  result.text = std::move(t.s);
  result.origins = std::move(t.from);
  return result;
}

SpeechText SpeakPageText(ReaderState& st, const std::string& text) {
  SpeechText speech = MakeSpeechText(st, text);
  if (!speech.sent) return speech;
  st.PageSeconds = speech.seconds;
  if (speech.seconds != 0) st.CaretSpeed = static_cast<float>(text.size()) / speech.seconds;
  if (st.Speech == nullptr) return speech;
  MainForm* focus = st.MainForm;
  if (focus != nullptr && focus->CheckValue(Check::Check3) == 1) focus = nullptr;
  speech.link_id = st.Speech->Speak(speech.text, focus);
  return speech;
}

}  // namespace chtets
