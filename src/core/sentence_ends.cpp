#include "core/sentence_ends.h"

#include "core/cp1251_letters.h"

namespace chtets {
namespace {

constexpr int32_t kBlankLinesLooked = 1000;

bool IsBreak(char c) { return c == ' ' || c == '\r' || c == '\n'; }

bool IsLowerLetter(char ch) {
  const auto c = static_cast<unsigned char>(ch);
  return (c >= 'a' && c <= 'z') || IsSmallCyrillic(c);
}

// Skips spaces, line ends and braced commands from k; sets line_end when a
// line end was among them.
size_t SkipGap(std::string_view text, size_t k, bool& line_end) {
  while (k < text.size()) {
    const char c = text[k];
    if (c == '\n' || c == '\r') {
      line_end = true;
      ++k;
    } else if (c == ' ') {
      ++k;
    } else if (c == '{') {
      const size_t close = text.find('}', k);
      if (close == std::string_view::npos) return k;
      k = close + 1;
    } else {
      return k;
    }
  }
  return k;
}

// A sentence start at k: text[k - 1] is a break, and the gap before k
// follows a mark (any mark before a line end, before a word not in lower
// case inside a line) or, with verse on, holds a line end.
bool StartsAt(std::string_view text, size_t k, bool verse) {
  if (k == 0 || k >= text.size() || !IsBreak(text[k - 1]) || IsBreak(text[k]) || text[k] == '{') {
    return false;
  }
  // Back over the gap to the last character before it.
  size_t j = k;
  bool line_end = false;
  while (j > 0) {
    const char c = text[j - 1];
    if (IsBreak(c)) {
      line_end = line_end || c != ' ';
      --j;
    } else if (c == '}') {
      const size_t open = text.rfind('{', j - 1);
      if (open == std::string_view::npos) break;
      j = open;
    } else {
      break;
    }
  }
  if (verse && line_end) return true;
  if (j == 0 || !IsSentenceMark(text[j - 1])) return false;
  // The mark must be followed by a break, not by a brace.
  if (j >= text.size() || !IsBreak(text[j])) return false;
  return line_end || !IsLowerLetter(text[k]);
}

}  // namespace

bool IsSentenceMark(char c) { return c == '.' || c == '?' || c == '!' || c == '\x85'; }

bool EndsSentence(std::string_view line) {
  const size_t k = line.find_last_not_of(" \r\n");
  return k != std::string_view::npos && IsSentenceMark(line[k]);
}

bool EndsPageLine(std::string_view line) {
  const size_t k = line.find_last_not_of(" \r\n");
  return k != std::string_view::npos && (line[k] == '.' || line[k] == '?' || line[k] == '!');
}

size_t NextSentenceStart(std::string_view text, size_t from, bool verse) {
  for (size_t k = from + 1; k < text.size(); ++k) {
    if (!IsBreak(text[k - 1])) continue;
    bool line_end = false;
    const size_t word = SkipGap(text, k, line_end);
    if (word > from && StartsAt(text, word, verse)) return word;
    k = word;
  }
  return std::string_view::npos;
}

size_t SentenceStartAtOrBefore(std::string_view text, size_t at, bool verse) {
  if (text.empty()) return std::string_view::npos;
  for (size_t k = at < text.size() ? at : text.size() - 1; k > 0; --k) {
    if (StartsAt(text, k, verse)) return k;
  }
  return std::string_view::npos;
}

bool SentenceBeginsAtLine(const LineStore& lines, int32_t line, bool verse) {
  if (verse) return true;
  for (int32_t i = line - 1; i >= 1 && i >= line - kBlankLinesLooked; --i) {
    const std::string_view before = lines[i];
    if (before.find_first_not_of(' ') == std::string_view::npos) continue;
    return EndsSentence(before);
  }
  return true;
}

}  // namespace chtets
