#include "base/cp1251.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>

#include "base/cp1251_forms.h"
#include "base/nearest_form.h"
#include "base/russian_utf8_blocks.h"
#include "base/string_room.h"

namespace chtets {
namespace {

// CP1251 0x80..0xFF to Unicode; 0 marks the one unassigned code (0x98).
constexpr char16_t kCp1251Upper[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039,
    0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408,
    0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB,
    0x0458, 0x0405, 0x0455, 0x0457, 0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423,
    0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B,
    0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

// CP1251 lower-case map of every code: capitals with a small form map to it.
constexpr unsigned char kCp1251Lower[256] = {
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F,
    0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F,
    0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2A, 0x2B, 0x2C, 0x2D, 0x2E, 0x2F,
    0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F,
    0x40, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6A, 0x6B, 0x6C, 0x6D, 0x6E, 0x6F,
    0x70, 0x71, 0x72, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7A, 0x5B, 0x5C, 0x5D, 0x5E, 0x5F,
    0x60, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6A, 0x6B, 0x6C, 0x6D, 0x6E, 0x6F,
    0x70, 0x71, 0x72, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7A, 0x7B, 0x7C, 0x7D, 0x7E, 0x7F,
    0x90, 0x83, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x9A, 0x8B, 0x9C, 0x9D, 0x9E, 0x9F,
    0x90, 0x91, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9A, 0x9B, 0x9C, 0x9D, 0x9E, 0x9F,
    0xA0, 0xA2, 0xA2, 0xBC, 0xA4, 0xB4, 0xA6, 0xA7, 0xB8, 0xA9, 0xBA, 0xAB, 0xAC, 0xAD, 0xAE, 0xBF,
    0xB0, 0xB1, 0xB3, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7, 0xB8, 0xB9, 0xBA, 0xBB, 0xBC, 0xBE, 0xBE, 0xBF,
    0xE0, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0xEA, 0xEB, 0xEC, 0xED, 0xEE, 0xEF,
    0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF,
    0xE0, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0xEA, 0xEB, 0xEC, 0xED, 0xEE, 0xEF,
    0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF,
};

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

char16_t ToUnicode(unsigned char b) {
  if (b < 0x80) return b;
  char16_t u = kCp1251Upper[b - 0x80];
  return u == 0 ? char16_t{0xFFFD} : u;
}

// The highest character CP1251 has ("™").
constexpr char32_t kHighestCp1251 = 0x2122;

// The CP1251 code of every character up to kHighestCp1251; 0 where CP1251
// has none, and for U+0000 and the no-break space, which become spaces: the
// page and speech texts know only the one space between words.
const std::array<unsigned char, kHighestCp1251 + 1>& ExactForms() {
  static const auto table = [] {
    std::array<unsigned char, kHighestCp1251 + 1> t{};
    for (int b = 1; b < 256; ++b) {
      const char16_t u = ToUnicode(static_cast<unsigned char>(b));
      if (u <= kHighestCp1251 && u != 0x00A0) t[u] = static_cast<unsigned char>(b);
    }
    return t;
  }();
  return table;
}

// Writes the CP1251 form of c at out, or its nearest form; returns the end.
char* PutCp1251(char* out, char32_t c, const std::array<unsigned char, kHighestCp1251 + 1>& exact) {
  if (c <= kHighestCp1251 && exact[c] != 0) {
    *out = static_cast<char>(exact[c]);
    return out + 1;
  }
  const std::string_view near = NearestCp1251(c);
  return std::copy(near.begin(), near.end(), out);
}

// The length of the valid UTF-8 sequence at in[0..n), 0 when malformed
// (cut short, a stray continuation byte, an overlong form, a surrogate or a
// character past U+10FFFF); c receives its character.
int Utf8Sequence(const unsigned char* in, size_t n, char32_t& c) {
  const unsigned char b = in[0];
  const int extra = b < 0xC2 ? -1 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : b < 0xF5 ? 3 : -1;
  if (extra < 0 || n <= static_cast<size_t>(extra)) return 0;
  c = b & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    if ((in[k] & 0xC0) != 0x80) return 0;
    c = (c << 6) | (in[k] & 0x3F);
  }
  static constexpr char32_t kShortest[] = {0, 0x80, 0x800, 0x10000};
  if (c < kShortest[extra] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return 0;
  return extra + 1;
}

// What a pass over UTF-8 found.
struct Utf8Scan {
  size_t multibyte = 0;  // characters of more than one byte
  size_t malformed = 0;  // bytes of malformed sequences
  size_t written = 0;    // characters written
};

// Converts the UTF-8 characters that begin in in[0, end) (end <= n; the last
// of them may reach on to n) to CP1251 at out + scan.written, or without out
// only scans them, and returns the bytes taken. Converting in place, out + scan.written
// lies at or before in in the same text (no form is longer than the sequence
// it stands for, so the output never passes the input); apart from it, out
// has room for kLongestRussianBlock bytes more than the input's. The CRs written
// are noted in ends, at their places from out. stop(scan, i) is asked after
// each character, or run of characters, and ends the pass when it says so;
// the counts of scan are whole only for a scan.
template <typename Stop>
size_t PassUtf8(const unsigned char* in, size_t n, size_t end, char* out, Utf8Scan& scan,
                LineEnds& ends, Stop stop) {
  const auto& exact = ExactForms();
  char* o = out == nullptr ? nullptr : out + scan.written;
  const size_t block = RussianBlockBytes();
  size_t next_block = 0;  // after a block of other characters, where to try again
  size_t i = 0;
  while (i < end) {
    if (block != 0 && i >= next_block && i + block <= n) {
      size_t taken = 0;
      if (o != nullptr) {
        size_t written = 0;
        taken = ConvertRussianBlocks(block, in + i, n - i, o, written, ends,
                                     static_cast<size_t>(o - out));
        o += written;
      } else {
        size_t letters = 0;
        taken = ScanRussianBlocks(block, in + i, n - i, letters);
        scan.multibyte += letters;
      }
      i += taken;
      // Blocks that stop at the first other character are tried again right
      // after it; a block that does not begin with letters or ASCII, not
      // before the next block's place.
      next_block = taken > 0 ? i + 1 : i + block;
      // Within a run of letters and ASCII, the counts only move one way, so
      // that a verdict asked for at its end is the one each character would
      // have had.
      if (taken > 0) {
        if (stop(scan, i)) break;
        continue;
      }
    }
    const unsigned char b = in[i];
    if (b < 0x80) {
      if (o != nullptr) {
        if (b == '\r') ends.Add(static_cast<size_t>(o - out));
        *o++ = b == 0 ? ' ' : static_cast<char>(b);
      }
      ++i;
    } else {
      char32_t c = 0;
      const int length = Utf8Sequence(in + i, n - i, c);
      if (length == 0) {
        if (o != nullptr) *o++ = ' ';
        ++i;
        ++scan.malformed;
      } else {
        if (o != nullptr) o = PutCp1251(o, c, exact);
        i += static_cast<size_t>(length);
        ++scan.multibyte;
      }
    }
    if (stop(scan, i)) break;
  }
  if (out != nullptr) scan.written = static_cast<size_t>(o - out);
  return i;
}

// Never stops a pass.
constexpr auto kWhole = [](const Utf8Scan&, size_t) { return false; };

// The bytes of UTF-8 whose verdict decides for a whole text.
constexpr size_t kUtf8DecidingBytes = 64 * 1024;

// The longest UTF-8 sequence but one byte: the bytes at a piece's end that
// the next piece could make a character of.
constexpr size_t kCutBytes = 3;

// The verdict of LooksLikeUtf8 on a text that begins with the n bytes at
// in, as soon as they tell it, and the scan that led to it. A character is
// started only before end.
std::optional<bool> Utf8Verdict(const unsigned char* in, size_t n, size_t end, Utf8Scan& scan) {
  std::optional<bool> verdict;
  LineEnds none;
  PassUtf8(in, n, end, nullptr, scan, none, [&](const Utf8Scan& s, size_t i) {
    // Even if every byte left were a character of two bytes, too many are
    // malformed already.
    if (s.malformed * 1000 > s.multibyte + s.malformed + (n - i) / 2) verdict = false;
    if (i >= kUtf8DecidingBytes && s.multibyte > 0 &&
        s.malformed * 1000 <= s.multibyte + s.malformed) {
      verdict = true;
    }
    return verdict.has_value();
  });
  return verdict;
}

// UTF-16 units, as unit(k) gives them, to CP1251. A surrogate pair is one
// character; a lone surrogate is no character and becomes a space.
template <typename Unit>
std::string DecodeUtf16(size_t units, Unit unit) {
  const auto& exact = ExactForms();
  std::string out(units * 2, '\0');  // "ß" becomes "ss"
  char* o = out.data();
  for (size_t k = 0; k < units;) o = PutCp1251(o, NextUtf16Char(units, unit, k), exact);
  out.resize(static_cast<size_t>(o - out.data()));
  return out;
}

}  // namespace

std::string Cp1251ToUtf8(std::string_view cp1251) {
  std::string out;
  out.reserve(cp1251.size() * 2);
  for (char ch : cp1251) AppendUtf8(out, ToUnicode(static_cast<unsigned char>(ch)));
  return out;
}

std::string Utf8ToCp1251(std::string_view utf8) {
  std::string text(utf8);
  Utf8ToCp1251InPlace(text);
  return text;
}

void Utf8ToCp1251InPlace(std::string& text, size_t skip, LineEnds* ends) {
  skip = std::min(skip, text.size());
  auto* in = reinterpret_cast<unsigned char*>(text.data());
  Utf8Scan scan;
  LineEnds none;
  const size_t n = text.size() - skip;
  PassUtf8(in + skip, n, n, text.data(), scan, ends != nullptr ? *ends : none, kWhole);
  text.resize(scan.written);
}

bool LooksLikeUtf8(std::string_view bytes) {
  const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
  Utf8Scan scan;
  return Utf8Verdict(in, bytes.size(), bytes.size(), scan)
      .value_or(scan.multibyte > 0 && scan.malformed * 1000 <= scan.multibyte + scan.malformed);
}

// A character cut at head's end is not started. A verdict that is false
// there might not be for a longer text, which leaves room for more
// characters; one that is true holds for every longer text, whose counts up
// to there are the same and whose test for too many malformed bytes only
// leaves more room.
bool HeadLooksLikeUtf8(std::string_view head) {
  const auto* in = reinterpret_cast<const unsigned char*>(head.data());
  const size_t n = head.size();
  Utf8Scan scan;
  return Utf8Verdict(in, n, n - std::min(n, kCutBytes), scan) == true;
}

static_assert(Utf8PieceConverter::kRoom >= kLongestRussianBlock);

Utf8PieceConverter::Utf8PieceConverter(std::string head, LineEnds* ends, size_t skip, size_t piece)
    : buffer_(new unsigned char[kCutBytes + piece]),
      text_(std::move(head)),
      ends_(ends != nullptr ? ends : &none_) {
  skip = std::min(skip, text_.size());
  Pass(reinterpret_cast<const unsigned char*>(text_.data()) + skip, text_.size() - skip, false);
}

char* Utf8PieceConverter::Room() { return reinterpret_cast<char*>(buffer_.get()) + kCutBytes; }

void Utf8PieceConverter::Convert(size_t n, bool last) {
  // Made long enough before each piece, its new bytes left for the
  // conversion to write (not zeroed first, so each is written once); never
  // made shorter. The bytes kept back stand right before the new ones.
  const size_t bytes = kept_ + n;
  GrowForWriting(text_, std::max(text_.size(), written_ + bytes + kRoom));
  Pass(buffer_.get() + kCutBytes - kept_, bytes, last);
}

void Utf8PieceConverter::Pass(const unsigned char* in, size_t n, bool last) {
  Utf8Scan scan;
  scan.written = written_;
  const size_t end = last ? n : n - std::min(n, kCutBytes);
  const size_t taken = PassUtf8(in, n, end, text_.data(), scan, *ends_, kWhole);
  written_ = scan.written;
  kept_ = n - taken;
  std::memmove(buffer_.get() + kCutBytes - kept_, in + taken, kept_);
}

std::string Utf8PieceConverter::Take() {
  text_.resize(written_);
  written_ = 0;
  return std::move(text_);
}

std::string Utf16ToCp1251(std::u16string_view utf16) {
  return DecodeUtf16(utf16.size(), [utf16](size_t k) { return char32_t{utf16[k]}; });
}

std::string Utf16BytesToCp1251(std::string_view bytes, bool big_endian) {
  std::string text(bytes);
  Utf16BytesToCp1251InPlace(text, 0, big_endian);
  return text;
}

char* PutCp1251Form(char* out, char32_t c) { return PutCp1251(out, c, ExactForms()); }

std::u16string Cp1251ToUtf16(std::string_view cp1251) {
  std::u16string out;
  out.reserve(cp1251.size());
  for (char ch : cp1251) out += ToUnicode(static_cast<unsigned char>(ch));
  return out;
}

char LowerCp1251(char c) { return static_cast<char>(kCp1251Lower[static_cast<unsigned char>(c)]); }

void LowerCp1251InPlace(std::string& text) {
  for (char& c : text) c = LowerCp1251(c);
}

}  // namespace chtets
