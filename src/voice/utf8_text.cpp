/*
 * Turns bytes of uncertain origin into well-formed UTF-8. One function measures the valid sequence
 * at the front of the input; the loop copies it or puts a replacement in its place and moves on,
 * so it ends for any input.
 */
#include "voice/utf8_text.h"

namespace chtets::voice {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Length of the well-formed sequence at the start of s, or 0 when there is none.
size_t SequenceLength(std::string_view s) {
  const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = b(0);
  size_t n;
  unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
  // Reading the first byte needs a non-empty s, which the loop in ValidUtf8 ensures.
  if (c < 0x80) return 1;
  // C0 and C1 are left out because they could only begin overlong forms of ASCII.
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    if (c == 0xE0) low = 0xA0;   // no overlong forms
    if (c == 0xED) high = 0x9F;  // no surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    if (c == 0xF0) low = 0x90;
    if (c == 0xF4) high = 0x8F;  // nothing past U+10FFFF
  } else {
    return 0;
  }
  // The size is tested first, so a sequence cut off by the end of the input is never read past.
  if (s.size() < n || b(1) < low || b(1) > high) return 0;
  for (size_t k = 2; k < n; ++k) {
    if (!IsContinuation(b(k))) return 0;
  }
  return n;
}

}  // namespace

std::string ValidUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  while (!bytes.empty()) {
    const size_t n = SequenceLength(bytes);
    if (n == 0) {
      out.append(kReplacement);
      // Only one byte is skipped, so good text after a broken start survives: E2 82 41 gives two
      // replacements and then "A".
      bytes.remove_prefix(1);
      continue;
    }
    if (bytes[0] != '\0') out.append(bytes.substr(0, n));
    bytes.remove_prefix(n);
  }
  return out;
}

std::string Latin1ToUtf8(std::string_view latin1) {
  std::string out;
  out.reserve(latin1.size());
  for (char ch : latin1) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == 0) continue;
    if (c < 0x80) {
      out.push_back(ch);
    } else {
      // The top two bits go into the first byte and the low six into the second: E9 becomes C3 A9.
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

}  // namespace chtets::voice
