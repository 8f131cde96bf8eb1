#include "voice/speechd_markup.h"

#include <charconv>

namespace chtets::voice {
namespace {

constexpr std::string_view kMarkPrefix = "w";

// Marks a word may begin or end with that are not said as part of it.
constexpr std::string_view kWordPunctuation[] = {"«", "»", "„", "“", "”", "‘",
                                                 "’", "—", "–", "…", "‐"};

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

size_t CodePoints(std::string_view utf8) {
  size_t count = 0;
  for (char c : utf8) count += IsContinuationByte(c) ? 0 : 1;
  return count;
}

// The length in bytes of the white-space character at utf8[i], or 0: ASCII
// white space and the no-break space, which books put between initials.
size_t SpaceAt(std::string_view utf8, size_t i) {
  switch (utf8[i]) {
    case ' ':
    case '\t':
    case '\n':
    case '\r':
    case '\v':
    case '\f':
      return 1;
  }
  return utf8.substr(i, 2) == "\xC2\xA0" ? 2 : 0;
}

// The length in bytes of the punctuation mark at utf8[i], or 0.
size_t PunctuationAt(std::string_view utf8, size_t i) {
  const unsigned char c = utf8[i];
  if (c < 0x80) return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') ? 0 : 1;
  for (std::string_view mark : kWordPunctuation) {
    if (utf8.substr(i).starts_with(mark)) return mark.size();
  }
  return 0;
}

// The length in bytes of the punctuation mark that ends at utf8[end], or 0.
size_t PunctuationBefore(std::string_view utf8, size_t end) {
  size_t start = end - 1;
  while (start > 0 && IsContinuationByte(utf8[start])) --start;
  return PunctuationAt(utf8, start) == end - start ? end - start : 0;
}

void AppendEscaped(std::string& out, std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '&':
        out += "&amp;";
        break;
      default:
        out += c;
    }
  }
}

}  // namespace

std::string MarkName(size_t index) { return std::string(kMarkPrefix) + std::to_string(index); }

std::optional<size_t> MarkIndex(std::string_view name) {
  if (!name.starts_with(kMarkPrefix)) return std::nullopt;
  name.remove_prefix(kMarkPrefix.size());
  size_t index = 0;
  const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), index);
  if (error != std::errc() || end != name.data() + name.size()) return std::nullopt;
  return index;
}

MarkedText MarkWords(std::string_view utf8) {
  MarkedText marked;
  marked.ssml = "<speak>";
  size_t chars = 0;              // characters before utf8[i]
  bool after_full_stop = false;  // the last word ended with "."
  for (size_t i = 0; i < utf8.size();) {
    if (const size_t space = SpaceAt(utf8, i)) {
      marked.ssml.append(utf8.substr(i, space));
      i += space;
      ++chars;
      continue;
    }
    size_t end = i;
    while (end < utf8.size() && SpaceAt(utf8, end) == 0) ++end;
    size_t word = i, word_end = end;
    for (size_t n; word < word_end && (n = PunctuationAt(utf8, word)) > 0;) word += n;
    for (size_t n; word_end > word && (n = PunctuationBefore(utf8, word_end)) > 0;) word_end -= n;
    if (word < word_end) {
      // espeak-ng's module loses a mark that follows a full stop unless
      // something stands between them; an empty pause changes nothing heard.
      if (after_full_stop) marked.ssml += "<break time=\"0ms\"/>";
      marked.ssml += "<mark name=\"" + MarkName(marked.words.size()) + "\"/>";
      marked.words.push_back({chars + CodePoints(utf8.substr(i, word - i)),
                              CodePoints(utf8.substr(word, word_end - word))});
      after_full_stop = false;
    }
    after_full_stop |= utf8[end - 1] == '.';
    AppendEscaped(marked.ssml, utf8.substr(i, end - i));
    chars += CodePoints(utf8.substr(i, end - i));
    i = end;
  }
  marked.ssml += "</speak>";
  return marked;
}

}  // namespace chtets::voice
