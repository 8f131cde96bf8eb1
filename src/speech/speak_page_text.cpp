#include "speech/speak_page_text.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "base/cp1251.h"
#include "core/main_form.h"
#include "speech/closing_up.h"
#include "speech/reading_rules.h"
#include "speech/speech_chars.h"
#include "speech/replacement_table.h"
#include "speech/speech_link.h"

namespace chtets {
namespace {

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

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
  void Cut(size_t n) {
    s.resize(n);
    from.resize(n);
  }
};

// Writes the spoken characters with runs of spaces written as one (the first
// of the run, with its origin) and a space put first, with the origin of the
// first character, so that every word has a space before it.
//
// It writes into the text's own buffers, made room for once per character
// of the page rather than checked at every character written.
class SpacedWriter {
 public:
  // The most one character of the page writes (" процентов " and the space
  // before the first).
  static constexpr size_t kMostPerCharacter = 12;

  SpacedWriter(Traced& t, size_t expected) : t_(t) { Grow(expected + kMostPerCharacter); }

  // Leaves the text as long as what was written.
  void Finish() { t_.Cut(n_); }

  // Room for whatever one character of the page writes.
  void MakeRoom() {
    if (cap_ - n_ < kMostPerCharacter) Grow(2 * cap_);
  }
  void Put(char c, int32_t origin) {
    if (c == ' ') {
      if (last_ == ' ') return;
    } else if (last_ == 0) {
      Write(' ', origin);
    }
    Write(c, origin);
    last_ = c;
  }
  void Put(std::string_view piece, int32_t origin) {
    for (char c : piece) Put(c, origin);
  }

  // Writes the letters, digits, separators and sentence marks of text from i
  // on as Put would (a letter lower-cased, a separator as one space after a
  // word, a mark with a space on either side), up to the first character of
  // another kind or as far as the room lasts; returns where it stopped, past
  // i. These are most of a page: each goes without a branch on what it is,
  // which the text's words would make go astray at every word.
  size_t PutRun(const std::string& text, size_t i, const SpeechCharTable& chars, Marks& m) {
    // A character writes three at most (" . "): all it may write is written,
    // and only what it writes is counted.
    if (cap_ - n_ < kMostPerCharacter + 3 * 64) Grow(2 * cap_ + 3 * 64);
    const size_t end = std::min(text.size(), i + (cap_ - n_ - kMostPerCharacter) / 3);
    const char* given = text.data();
    char* s = s_;
    int32_t* from = from_;
    size_t n = n_;
    // A separator is written right after a word only, a space before a mark
    // unless one was written last.
    unsigned after_word = !m.space && last_ != ' ' ? 1 : 0;
    unsigned not_space = last_ != ' ' ? 1 : 0;
    unsigned ended = m.end ? 1 : 0;
    unsigned any_word = 0;
    unsigned last_kind = kDropped;
    for (; i < end; ++i) {
      const auto b = static_cast<unsigned char>(given[i]);
      const unsigned kind = chars.in_run[b];
      if (kind == kDropped) break;
      last_kind = kind;
      const unsigned word = kind == kWord ? 1 : 0;
      const unsigned mark = kind == kSentence ? 1 : 0;
      const unsigned space_put = (kind == kSeparator ? 1 : 0) & after_word;
      const unsigned before = mark & not_space;
      const auto at = static_cast<int32_t>(i);
      s[n] = ' ';
      s[n + before] = chars.run_char[b];
      s[n + before + 1] = ' ';
      from[n] = at;
      from[n + 1] = at;
      from[n + 2] = at;
      n += word + space_put + mark * (before + 2);
      // After a word the last written is no space; after a mark or a
      // separator written it is.
      not_space = word | (not_space & (1 ^ (space_put | mark)));
      after_word = word;
      ended = (ended & ~word) | mark;
      any_word |= word;
    }
    if (n > n_) last_ = s[n - 1];
    n_ = n;
    m.space = last_kind == kSeparator;
    m.end = ended != 0;
    if (any_word != 0) m.line = true;
    return i;
  }
  // Something was written: a word's letter needs no space put before it.
  bool Started() const { return last_ != 0; }

 private:
  void Write(char c, int32_t origin) {
    s_[n_] = c;
    from_[n_++] = origin;
  }
  void Grow(size_t cap) {
    t_.s.resize(cap);
    t_.from.resize(cap);
    s_ = t_.s.data();
    from_ = t_.from.data();
    cap_ = cap;
  }

  Traced& t_;
  char* s_ = nullptr;
  int32_t* from_ = nullptr;
  size_t n_ = 0;
  size_t cap_ = 0;
  char last_ = 0;  // the last character written, 0 before the first
};

void WriteLineBreak(SpacedWriter& t, Marks& m, int32_t at) {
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
// spaces or sentence ends; characters of no class are dropped. Runs of spaces
// are written as one, and the text starts with a space unless it is empty.
// The marks of notes are passed over when note_marks is set.
Traced SpokenCharacters(const std::string& text, Marks& m, bool note_marks) {
  static const std::string kPercent = Utf8ToCp1251(" процентов ");
  Traced traced;
  SpacedWriter t(traced, text.size() + text.size() / 2);
  const SpeechCharTable& chars = SpeechChars();
  char prev = ' ';
  for (size_t i = 0; i < text.size(); ++i) {
    t.MakeRoom();
    const auto b = static_cast<unsigned char>(text[i]);
    const char lower = chars.lower[b];
    const auto at = static_cast<int32_t>(i);
    const SpokenKind kind = chars.kind[b];
    if (chars.in_run[b] != kDropped && t.Started()) {
      i = t.PutRun(text, i, chars, m);
      prev = chars.lower[static_cast<unsigned char>(text[i - 1])];
      --i;
      continue;
    }
    switch (kind) {
      case kWord:
        t.Put(lower, at);
        m = {.end = false, .space = false, .line = true};
        break;
      case kSentence:
        t.Put(' ', at);
        t.Put(lower, at);
        t.Put(' ', at);
        m.space = false;
        m.end = true;
        break;
      case kSeparator:
        if (!m.space) t.Put(' ', at);
        m.space = true;
        break;
      case kCopied:
        t.Put(lower, at);
        break;
      case kPercentSign:
        t.Put(kPercent, at);
        break;
      case kDots:
        t.Put(" . ", at);
        m = {.end = true, .space = false, .line = true};
        break;
      case kLineFeed:
        if (prev == '\r') WriteLineBreak(t, m, at);
        break;
      case kBracket:
        if (const size_t mark = note_marks ? NoteMarkLength(text, i) : 0; mark > 0) {
          // A note's mark ("[1]") is not said in the middle of a sentence.
          i += mark - 1;
          continue;
        }
        break;
      case kDropped:
        break;
    }
    prev = lower;
  }
  t.Finish();
  return traced;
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
  float seconds = 0;
  if (!t.s.empty()) {
    JoinSpacedLetters(t.s, t.from);
    ApplyReplacementTable(st, t.s, &t.from);
    // After the table, so the listener's own readings win.
    if (st.AsWritten == kFalse) ApplyReadingRules(text, t.s, t.from);
    seconds = CloseUpMarksAndCount(t.s, t.from,
                                   {.letter = st.SecPerLetter,
                                    .digit = st.SecPerDigit,
                                    .mark = st.SecPerPunct,
                                    .space = st.SecPerSpace,
                                    .sentence_ended = marks.end,
                                    .spaced = marks.space});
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
