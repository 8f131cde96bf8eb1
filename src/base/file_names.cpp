#include "base/file_names.h"

#include <algorithm>
#include <map>

#include "base/cp1251.h"

namespace chtets {
namespace {

constexpr char kEscape = '\x98';
constexpr size_t kEscapeSize = 3;  // 0x98 and two hex digits
constexpr char kHex[] = "0123456789ABCDEF";

// The CP1251 code of each UTF-8 sequence CP1251 has a character for
// (U+FFFD, which 0x98 shows as, is none of them).
const std::map<std::string, char>& Cp1251Codes() {
  static const auto codes = [] {
    std::map<std::string, char> m;
    for (int b = 1; b < 256; ++b) {
      if (b == 0x98) continue;
      m[Cp1251ToUtf8(std::string(1, static_cast<char>(b)))] = static_cast<char>(b);
    }
    return m;
  }();
  return codes;
}

// The length of the UTF-8 sequence that lead begins, by its first byte; 1
// for a byte that begins none.
size_t SequenceLength(unsigned char lead) {
  return lead >= 0xC2 && lead < 0xE0   ? 2
         : lead >= 0xE0 && lead < 0xF0 ? 3
         : lead >= 0xF0 && lead < 0xF5 ? 4
                                       : 1;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The byte the escape at path[i] stands for, or -1 when there is none there.
int EscapedByte(const std::string& path, size_t i) {
  if (i + kEscapeSize > path.size() || path[i] != kEscape) return -1;
  const int high = HexValue(path[i + 1]);
  const int low = HexValue(path[i + 2]);
  return high < 0 || low < 0 ? -1 : high * 16 + low;
}

// Where the character that ends just before end begins: an escape run
// counts as one character when its bytes make one UTF-8 sequence.
size_t StartOfLastCharacter(const std::string& path, size_t end) {
  if (end < kEscapeSize || EscapedByte(path, end - kEscapeSize) < 0) return end - 1;
  size_t start = end - kEscapeSize;
  // Continuation bytes (10xxxxxx) go back to the lead byte, three at most.
  for (int k = 0; k < 3; ++k) {
    const int byte = EscapedByte(path, start);
    if ((byte & 0xC0) != 0x80 || start < kEscapeSize || EscapedByte(path, start - kEscapeSize) < 0)
      break;
    start -= kEscapeSize;
  }
  return start;
}

}  // namespace

std::string ReaderPath(const std::string& native) {
  const auto& codes = Cp1251Codes();
  std::string reader;
  reader.reserve(native.size());
  for (size_t i = 0; i < native.size();) {
    const auto lead = static_cast<unsigned char>(native[i]);
    if (lead < 0x80 && lead != 0) {
      reader += native[i++];
      continue;
    }
    size_t n = std::min(SequenceLength(lead), native.size() - i);
    for (size_t k = 1; k < n; ++k) {
      // A sequence cut short is its lead byte alone; what follows is read anew.
      if ((static_cast<unsigned char>(native[i + k]) & 0xC0) != 0x80) n = 1;
    }
    const auto code = codes.find(native.substr(i, n));
    if (code != codes.end()) {
      reader += code->second;
      i += n;
      continue;
    }
    // Not a character CP1251 has: every byte of it escaped (a byte that
    // begins no sequence alone).
    for (size_t k = 0; k < n; ++k) {
      const auto b = static_cast<unsigned char>(native[i + k]);
      reader += kEscape;
      reader += kHex[b >> 4];
      reader += kHex[b & 0x0F];
    }
    i += n;
  }
  return reader;
}

std::string NativeName(const std::string& reader) {
  std::string native;
  native.reserve(reader.size() * 2);
  for (size_t i = 0; i < reader.size();) {
    const int byte = EscapedByte(reader, i);
    if (byte >= 0) {
      native += static_cast<char>(byte);
      i += kEscapeSize;
    } else {
      native += Cp1251ToUtf8(reader.substr(i, 1));
      ++i;
    }
  }
  return native;
}

std::string WithoutLastCharacters(const std::string& path, size_t n) {
  size_t end = path.size();
  for (size_t k = 0; k < n; ++k) {
    if (end == 0) return {};
    end = StartOfLastCharacter(path, end);
  }
  return path.substr(0, end);
}

size_t CharacterCount(const std::string& path) {
  size_t count = 0;
  for (size_t end = path.size(); end > 0; end = StartOfLastCharacter(path, end)) ++count;
  return count;
}

std::string ShownName(const std::string& path) {
  std::string shown;
  for (size_t end = path.size(); end > 0;) {
    const size_t start = StartOfLastCharacter(path, end);
    shown.insert(0, end - start == 1 ? path.substr(start, 1) : std::string("?"));
    end = start;
  }
  return shown;
}

}  // namespace chtets
