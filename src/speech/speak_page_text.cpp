#include "speech/speak_page_text.h"

#include <cstdlib>

#include "core/cp1251.h"
#include "core/main_form.h"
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

void WriteLineBreak(std::string& s, Marks& m) {
  // A second line break with no word between ends the sentence, unless it
  // has ended already.
  if (!m.end && !m.line) {
    s += ". ";
    m = {.end = true, .space = false, .line = true};
  } else {
    m.line = false;
    s += ' ';
  }
}

// The given text lower-cased, with punctuation spaced out and line breaks as
// spaces or sentence ends; characters of no class are dropped.
std::string SpokenCharacters(const std::string& text, Marks& m) {
  static const std::string kPercent = Utf8ToCp1251(" процентов ");
  std::string s;
  s.reserve(text.size() + text.size() / 2);
  char prev = ' ';
  for (char ch : text) {
    const char lower = LowerCp1251(ch);
    const auto c = static_cast<unsigned char>(lower);
    if (c == '\n' && prev == '\r') {
      WriteLineBreak(s, m);
    } else if (IsLetter(c) || IsDigit(c)) {
      s += lower;
      m = {.end = false, .space = false, .line = true};
    } else if (IsSentenceMark(c)) {
      s += {' ', lower, ' '};
      m.space = false;
      m.end = true;
    } else if (IsSeparator(c)) {
      if (!m.space) s += ' ';
      m.space = true;
    } else if (IsCopied(c)) {
      s += lower;
    } else if (c == '%') {
      s += kPercent;
    } else if (c == kEllipsis) {
      s += " . ";
      m = {.end = true, .space = false, .line = true};
    }
    prev = lower;
  }
  return s;
}

void CollapseSpaces(std::string& s) {
  size_t w = 0;
  for (size_t r = 0; r < s.size(); ++r) {
    if (s[r] == ' ' && w > 0 && s[w - 1] == ' ') continue;
    s[w++] = s[r];
  }
  s.resize(w);
}

// Closes up words printed with a space between their letters ("в м е с т е"
// is spoken "вместе"); runs of one-letter Cyrillic words join the same way.
// Latin letters and digits take no part. The text gets a leading space.
void JoinSpacedLetters(std::string& s) {
  if (s.front() != ' ') s.insert(s.begin(), ' ');
  auto lone_letter = [&s](size_t q) {
    return IsCyrillic(s[q]) && (q + 1 == s.size() || s[q + 1] == ' ');
  };
  std::string out;
  out.reserve(s.size());
  out += s[0];
  size_t i = 1;
  while (i + 2 < s.size()) {
    if (s[i - 1] == ' ' && s[i + 1] == ' ' && IsCyrillic(s[i])) {
      size_t last = i;
      for (size_t q = i + 2; q < s.size() && lone_letter(q); q += 2) last = q;
      if (last > i) {
        for (size_t q = i; q <= last; q += 2) out += s[q];
        i = last + 1;
        continue;
      }
    }
    out += s[i++];
  }
  out.append(s, i);
  s = std::move(out);
}

// Drops the space before a mark. The character right after a mark that was
// closed up is kept as it is, so of " . . ." only the first pair closes up.
void CloseUpMarks(std::string& s) {
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i + 1 < s.size()) {
    if (s[i] == ' ' && ClosesUp(s[i + 1])) {
      out += s[i + 1];
      if (i + 2 < s.size()) out += s[i + 2];
      i += 3;
    } else {
      out += s[i++];
    }
  }
  if (i < s.size()) out.append(s, i);
  s = std::move(out);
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
  std::string s = SpokenCharacters(text, marks);
  CollapseSpaces(s);
  float seconds = 0;
  if (!s.empty()) {
    JoinSpacedLetters(s);
    ApplyReplacementTable(st, s);
    CloseUpMarks(s);
    seconds = CountSeconds(st, s, marks);
  }

  seconds = static_cast<float>(static_cast<double>(seconds) * st.PageMul + st.PageAdd);
  // The last pages get time for the closing message to be heard out.
  if (std::llabs(static_cast<long long>(st.LineCount) - st.CurLine) < 50) seconds += 2;
  result.seconds = seconds;
  result.text = s.empty() ? " " : std::move(s);
  return result;
}

void SpeakPageText(ReaderState& st, const std::string& text) {
  const SpeechText speech = MakeSpeechText(st, text);
  if (!speech.sent) return;
  st.PageSeconds = speech.seconds;
  if (speech.seconds != 0) st.CaretSpeed = static_cast<float>(text.size()) / speech.seconds;
  if (st.Speech == nullptr) return;
  MainForm* focus = st.MainForm;
  if (focus != nullptr && focus->CheckValue(Check::Check3) == 1) focus = nullptr;
  st.Speech->Speak(speech.text, focus);
}

}  // namespace chtets
