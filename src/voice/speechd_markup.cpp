#include "voice/speechd_markup.h"

#include <charconv>

namespace chtets::voice {
namespace {

constexpr std::string_view kMarkPrefix = "w";

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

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

void AppendEscaped(std::string& out, char c) {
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
  size_t chars = 0;  // characters before utf8[i]
  bool in_word = false;
  bool after_full_stop = false;  // the last word ended with "."
  for (size_t i = 0; i < utf8.size();) {
    if (const size_t space = SpaceAt(utf8, i)) {
      in_word = false;
      marked.ssml.append(utf8.substr(i, space));
      i += space;
      ++chars;
      continue;
    }
    if (!in_word) {
      // espeak-ng's module loses a mark that follows a full stop unless
      // something stands between them; an empty pause changes nothing heard.
      if (after_full_stop) marked.ssml += "<break time=\"0ms\"/>";
      marked.ssml += "<mark name=\"" + MarkName(marked.words.size()) + "\"/>";
      marked.words.push_back({chars, 0});
      in_word = true;
    }
    AppendEscaped(marked.ssml, utf8[i]);
    after_full_stop = utf8[i] == '.';
    if (!IsContinuationByte(utf8[i])) {
      ++chars;
      ++marked.words.back().length;
    }
    ++i;
  }
  marked.ssml += "</speak>";
  return marked;
}

}  // namespace chtets::voice
