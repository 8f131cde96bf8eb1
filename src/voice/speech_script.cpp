#include "voice/speech_script.h"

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

// Where to end the first piece of a text longer than kMaxPieceBytes: at the
// last white space within the limit, or else at the last whole UTF-8
// character before it.
size_t CutPoint(std::string_view text) {
  const size_t space = text.find_last_of(kSpaces, kMaxPieceBytes);
  if (space != std::string_view::npos && space > 0) return space;
  size_t cut = kMaxPieceBytes;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return cut > 0 ? cut : kMaxPieceBytes;
}

void AppendPieces(std::string_view text, std::vector<SpeechStep>& steps) {
  text = Trim(text);
  while (!text.empty()) {
    const size_t n = text.size() <= kMaxPieceBytes ? text.size() : CutPoint(text);
    const std::string_view piece = Trim(text.substr(0, n));
    if (IsSpeakable(piece)) steps.push_back({SpeechStep::kSay, std::string(piece), 0});
    text = Trim(text.substr(n));
  }
}

}  // namespace

std::vector<SpeechStep> ParseSpeechScript(std::string_view utf8) {
  std::vector<SpeechStep> steps;
  std::string pending;  // text since the last pause, dropped commands left out
  size_t i = 0;
  while (i < utf8.size()) {
    const size_t open = utf8.find('{', i);
    if (open == std::string_view::npos) {
      pending.append(utf8.substr(i));
      break;
    }
    const size_t end = utf8.substr(open + 1, kMaxCommandBytes + 1).find_first_of("{}");
    if (end == std::string_view::npos || utf8[open + 1 + end] == '{') {
      pending.append(utf8.substr(i, open + 1 - i));  // a lone brace is text
      i = open + 1;
      continue;
    }
    pending.append(utf8.substr(i, open - i));
    const int tenths = WaitTenths(utf8.substr(open + 1, end));
    if (tenths > 0) {
      AppendPieces(pending, steps);
      pending.clear();
      steps.push_back({SpeechStep::kPause, {}, tenths});
    }
    i = open + 1 + end + 1;
  }
  AppendPieces(pending, steps);
  return steps;
}

}  // namespace chtets::voice
