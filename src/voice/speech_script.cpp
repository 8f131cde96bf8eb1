#include "voice/speech_script.h"

#include <algorithm>
#include <climits>

namespace chtets::voice {
namespace {

constexpr std::string_view kSpaces = " \t\n\r\f\v";

std::string_view Trim(std::string_view s) {
  const size_t first = s.find_first_not_of(kSpaces);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(kSpaces) - first + 1);
}

bool IsAsciiAlnum(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Something a voice would say: a letter, a digit, or any character outside
// ASCII (Cyrillic, signs), as opposed to white space and ASCII punctuation.
bool IsSpeakable(std::string_view s) {
  for (char c : s) {
    if (IsAsciiAlnum(c) || static_cast<unsigned char>(c) >= 0x80) return true;
  }
  return false;
}

// Tenths of a second asked for by the command between two braces, or 0 when
// the command is not "wait N".
int WaitTenths(std::string_view command) {
  const std::string_view c = Trim(command);
  if (c.size() < 5 || kSpaces.find(c[4]) == std::string_view::npos) return 0;
  for (size_t k = 0; k < 4; ++k) {
    if ((c[k] | 0x20) != "wait"[k]) return 0;
  }
  const std::string_view digits = Trim(c.substr(4));
  long long n = 0;
  for (char d : digits) {
    if (d < '0' || d > '9') return 0;
    n = n * 10 + (d - '0');
    if (n > INT_MAX) n = INT_MAX;
  }
  return static_cast<int>(n);
}

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Where to end the first piece of a text longer than kMaxPieceBytes: at the
// last white space within the limit, or else at the last whole UTF-8
// character before it.
size_t CutPoint(std::string_view text) {
  const size_t space = text.find_last_of(kSpaces, kMaxPieceBytes);
  if (space != std::string_view::npos && space > 0) return space;
  size_t cut = kMaxPieceBytes;
  while (cut > 0 && IsContinuationByte(text[cut])) --cut;
  return cut > 0 ? cut : kMaxPieceBytes;
}

size_t CountChars(std::string_view utf8) {
  size_t chars = 0;
  for (char c : utf8) chars += IsContinuationByte(c) ? 0 : 1;
  return chars;
}

// Counts the characters of a text up to byte offsets that only ever grow, so
// that a long text is counted once in all.
class CharCounter {
 public:
  explicit CharCounter(std::string_view text) : text_(text) {}
  size_t CharsBefore(size_t byte) {
    chars_ += CountChars(text_.substr(pos_, byte - pos_));
    pos_ = byte;
    return chars_;
  }

 private:
  std::string_view text_;
  size_t pos_ = 0;
  size_t chars_ = 0;
};

// The text since the last pause, dropped commands left out, and where each of
// its runs of bytes lies in the whole text.
struct Gathered {
  struct Run {
    size_t at;     // byte of text where the run begins
    size_t whole;  // its byte in the whole text
  };
  std::string text;
  std::vector<Run> runs;

  void Append(std::string_view whole, size_t from, size_t n) {
    if (n == 0) return;
    if (runs.empty() || runs.back().whole + (text.size() - runs.back().at) != from) {
      runs.push_back({text.size(), from});
    }
    text.append(whole.substr(from, n));
  }
};

// The spans of the piece at bytes [begin, end) of gathered.
std::vector<SpeechStep::Span> SpansOf(const Gathered& gathered, size_t begin, size_t end,
                                      CharCounter& whole_chars) {
  std::vector<SpeechStep::Span> spans;
  const std::string_view piece = std::string_view(gathered.text).substr(begin, end - begin);
  for (size_t r = 0; r < gathered.runs.size(); ++r) {
    const size_t run_end = r + 1 < gathered.runs.size() ? gathered.runs[r + 1].at : end;
    const size_t from = std::max(gathered.runs[r].at, begin);
    if (from >= std::min(run_end, end)) continue;
    spans.push_back(
        {CountChars(piece.substr(0, from - begin)),
         whole_chars.CharsBefore(gathered.runs[r].whole + (from - gathered.runs[r].at))});
  }
  return spans;
}

void AppendPieces(const Gathered& gathered, CharCounter& whole_chars,
                  std::vector<SpeechStep>& steps) {
  const std::string_view all = gathered.text;
  const std::string_view text = Trim(all);
  if (text.empty()) return;
  size_t begin = text.data() - all.data();
  const size_t end = begin + text.size();
  while (begin < end) {
    const std::string_view rest = all.substr(begin, end - begin);
    const size_t n = rest.size() <= kMaxPieceBytes ? rest.size() : CutPoint(rest);
    const std::string_view piece = Trim(rest.substr(0, n));
    if (IsSpeakable(piece)) {
      const size_t piece_begin = piece.data() - all.data();
      steps.push_back({SpeechStep::kSay, std::string(piece), 0,
                       SpansOf(gathered, piece_begin, piece_begin + piece.size(), whole_chars)});
    }
    const std::string_view after = Trim(rest.substr(n));
    begin = after.empty() ? end : after.data() - all.data();
  }
}

}  // namespace

size_t SpeechStep::WholeOffset(size_t at) const {
  size_t i = spans.size();
  while (i > 0 && spans[i - 1].at > at) --i;
  if (i == 0) return at;
  return spans[i - 1].whole + (at - spans[i - 1].at);
}

std::vector<SpeechStep> ParseSpeechScript(std::string_view utf8) {
  std::vector<SpeechStep> steps;
  CharCounter whole_chars(utf8);
  Gathered pending;
  size_t i = 0;
  while (i < utf8.size()) {
    const size_t open = utf8.find('{', i);
    if (open == std::string_view::npos) {
      pending.Append(utf8, i, utf8.size() - i);
      break;
    }
    const size_t end = utf8.substr(open + 1, kMaxCommandBytes + 1).find_first_of("{}");
    if (end == std::string_view::npos || utf8[open + 1 + end] == '{') {
      pending.Append(utf8, i, open + 1 - i);  // a lone brace is text
      i = open + 1;
      continue;
    }
    pending.Append(utf8, i, open - i);
    const int tenths = WaitTenths(utf8.substr(open + 1, end));
    if (tenths > 0) {
      AppendPieces(pending, whole_chars, steps);
      pending = {};
      steps.push_back({SpeechStep::kPause, {}, tenths, {}});
    }
    i = open + 1 + end + 1;
  }
  AppendPieces(pending, whole_chars, steps);
  return steps;
}

}  // namespace chtets::voice
