#include "speech/closing_up.h"

#include <bit>
#include <cstddef>
#include <cstring>

#include "core/cp1251_letters.h"
#include "speech/byte_block.h"
#include "speech/fixed_cost_sum.h"
#include "speech/speech_chars.h"

// The text is read 64 characters at a time: each class of character becomes
// a mask of 64 bits, from which the spaces to drop and the costs to count
// follow with a few operations per block rather than per character. The
// classes are those of SpeechCharTable, and are tested against it.

namespace chtets {
namespace {

constexpr size_t kBlock = 64;
using Bytes = ByteBlock;

// The classes of 64 characters, bit k for character k.
struct Classes {
  uint64_t letter = 0;  // cost: a letter
  uint64_t digit = 0;   // cost: a digit
  uint64_t mark = 0;    // cost: a mark
  uint64_t space = 0;   // cost: a space
  uint64_t closes_up = 0;
};

Classes Classify(const char* p) {
  Classes c;
  for (size_t q = 0; q < kBlock; q += sizeof(Bytes)) {
    const Bytes v = LoadBlock(p + q);
    const Bytes letter = SmallCyrillicBytes(v) | (Bytes)((Bytes)(v - 'a') < 26);
    const Bytes digit = (Bytes)((Bytes)(v - '0') < 10);
    const Bytes mark = (Bytes)(v == '.') | (Bytes)(v == ';') | (Bytes)(v == '!') | (Bytes)(v == '?') |
                       (Bytes)(v == ':') | (Bytes)(v == 0x85);
    const Bytes closes_up = mark | (Bytes)(v == ',') | (Bytes)(v == '-') | (Bytes)(v == '(') |
                            (Bytes)(v == ')');
    c.letter |= uint64_t{BitsOf(letter)} << q;
    c.digit |= uint64_t{BitsOf(digit)} << q;
    c.mark |= uint64_t{BitsOf(mark)} << q;
    c.space |= uint64_t{BitsOf((Bytes)(v == ' '))} << q;
    c.closes_up |= uint64_t{BitsOf(closes_up)} << q;
  }
  return c;
}

// Of the spaces before a mark, those that close up: not the one right after
// a space that did, nor the one after that (before: the last block's).
uint64_t Drops(uint64_t candidates, uint64_t before) {
  const uint64_t carried = before >> 63 | before >> 62;
  if ((candidates & (candidates << 1 | candidates << 2 | carried)) == 0) return candidates;
  uint64_t drops = 0;
  for (uint64_t left = candidates; left != 0; left &= left - 1) {
    const uint64_t place = left & (0 - left);
    if ((place & (drops << 1 | drops << 2 | carried)) == 0) drops |= place;
  }
  return drops;
}

// Bit p set where the last place before p that is not in pass is in gen,
// or, with none in the block, carry is set; carry becomes the same for the
// place after the block. This is the carry of gen + (gen | pass).
uint64_t Carries(uint64_t gen, uint64_t pass, uint64_t& carry) {
  const uint64_t x = gen | pass;
  const unsigned __int128 total = static_cast<unsigned __int128>(x) + gen + carry;
  carry = static_cast<uint64_t>(total >> 64);
  return static_cast<uint64_t>(total) ^ x ^ gen;
}

// Moves stretches of the text and their origins down over the dropped
// spaces, sixteen bytes at a time. A move may write past the end of its
// stretch only where the next stretch will write and nothing unread lies.
class Mover {
 public:
  Mover(std::string& s, std::vector<int32_t>& from)
      : text_(s.data()), from_(from.data()), n_(s.size()) {}

  // Moves the text from where the last drop left off to place end down, and
  // drops the character at end.
  void DropAt(size_t end) {
    Move(start_, end);
    start_ = end + 1;
  }
  // Moves the rest; returns the length of the text left.
  size_t Finish() {
    Move(start_, n_);
    return w_;
  }

 private:
  template <class T>
  static void Move(T* to, const T* from, size_t length, size_t gap, size_t room) {
    constexpr size_t kChunk = 16 / sizeof(T);
    size_t k = 0;
    for (; k + kChunk <= length; k += kChunk) Move16(to + k, from + k);
    if (k == length) return;
    // A whole chunk reaches past the stretch: over what the next one writes
    // when the gap is wide enough, and never past the end of the text.
    if (gap >= kChunk && k + kChunk <= room) {
      Move16(to + k, from + k);
      return;
    }
    for (; k < length; ++k) to[k] = from[k];
  }
  static void Move16(void* to, const void* from) {
    unsigned char chunk[16];
    std::memcpy(chunk, from, sizeof chunk);
    std::memcpy(to, chunk, sizeof chunk);
  }
  void Move(size_t begin, size_t end) {
    const size_t gap = begin - w_;
    if (gap > 0) {
      Move(text_ + w_, text_ + begin, end - begin, gap, n_ - begin);
      Move(from_ + w_, from_ + begin, end - begin, gap, n_ - begin);
    }
    w_ += end - begin;
  }

  char* text_;
  int32_t* from_;
  size_t n_;
  size_t start_ = 0;  // where the text not yet moved begins
  size_t w_ = 0;      // where it goes
};

// Where the letters of 64 characters are lone Cyrillic letters: a space
// before, a space or the end after.
struct LoneLetters {
  uint64_t spaces = 0;
  uint64_t cyrillic = 0;
};

LoneLetters SpacesAndCyrillic(const char* p) {
  LoneLetters c;
  for (size_t q = 0; q < kBlock; q += sizeof(Bytes)) {
    const Bytes v = LoadBlock(p + q);
    c.spaces |= uint64_t{BitsOf((Bytes)(v == ' '))} << q;
    c.cyrillic |= uint64_t{BitsOf(SmallCyrillicBytes(v))} << q;
  }
  return c;
}

}  // namespace

void JoinSpacedLetters(std::string& s, std::vector<int32_t>& from) {
  const size_t n = s.size();
  // The end counts as a space after the last letter.
  auto space_at = [&](size_t k) { return k >= n || s[k] == ' '; };
  Mover mover(s, from);
  uint64_t space_before = 0;  // the last character of the block before
  uint64_t lone_before = 0;   // its lone letter
  for (size_t i = 0; i < n; i += kBlock) {
    LoneLetters c;
    if (i + kBlock <= n) {
      c = SpacesAndCyrillic(s.data() + i);
    } else {
      char last[kBlock] = {};
      std::memcpy(last, s.data() + i, n - i);
      last[n - i] = ' ';  // the end
      c = SpacesAndCyrillic(last);
    }
    const uint64_t space_after = c.spaces >> 1 | uint64_t{space_at(i + kBlock)} << 63;
    const uint64_t lone = (c.spaces << 1 | space_before) & c.cyrillic & space_after;
    // The letter after the block, and the characters on either side of it.
    const bool lone_next = i + kBlock < n && (c.spaces >> 63) != 0 &&
                           IsSmallCyrillic(s[i + kBlock]) && space_at(i + kBlock + 1);
    // The space between two lone letters goes.
    const uint64_t drops = (lone << 1 | lone_before) & (lone >> 1 | uint64_t{lone_next} << 63);
    for (uint64_t left = drops; left != 0; left &= left - 1) {
      mover.DropAt(i + static_cast<size_t>(std::countr_zero(left)));
    }
    space_before = c.spaces >> 63;
    lone_before = lone >> 63;
  }
  const size_t length = mover.Finish();
  s.resize(length);
  from.resize(length);
}

// With the processor's own bit count where it has one: four counts a block.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
__attribute__((target_clones("popcnt", "default")))
#endif
float CloseUpMarksAndCount(std::string& s, std::vector<int32_t>& from, const SpokenCount& count) {
  const bool* closes_up = SpeechChars().closes_up;
  FixedCostSum sum({count.letter, count.digit, count.mark, count.space});
  // Whether a mark, a space would cost at the next place: after a letter or
  // digit with no mark since (and no space).
  uint64_t mark_pays = count.sentence_ended ? 0 : 1;
  uint64_t space_pays = !count.sentence_ended && !count.spaced ? 1 : 0;
  Mover mover(s, from);
  uint64_t drops = 0;
  const size_t n = s.size();
  for (size_t i = 0; i < n; i += kBlock) {
    Classes c;
    bool next_closes_up = false;
    if (i + kBlock <= n) {
      c = Classify(s.data() + i);
      next_closes_up = closes_up[static_cast<unsigned char>(s[i + kBlock])];  // s[n] is the NUL
    } else {
      char last[kBlock] = {};  // NUL is of no class
      std::memcpy(last, s.data() + i, n - i);
      c = Classify(last);
    }
    const uint64_t before_mark = c.closes_up >> 1 | uint64_t{next_closes_up} << 63;
    drops = Drops(c.space & before_mark, drops);
    const uint64_t word = c.letter | c.digit;
    const uint64_t space = c.space & ~drops;
    const uint64_t marks = c.mark & Carries(word, ~(word | c.mark), mark_pays);
    const uint64_t spaces = space & Carries(word, ~(word | c.mark | space), space_pays);
    sum.AddBlock({c.letter, c.digit, marks, spaces});
    for (uint64_t left = drops; left != 0; left &= left - 1) {
      mover.DropAt(i + static_cast<size_t>(std::countr_zero(left)));
    }
  }
  const size_t length = mover.Finish();
  s.resize(length);
  from.resize(length);
  return sum.sum();
}

}  // namespace chtets
