#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace chtets::rules {

// A fixed set of CP1251 words, each with a value, found by hashing rather
// than by comparing the word with each in turn: the reading rules look up
// the words around every number and numeral of a page.
class WordTable {
 public:
  WordTable() = default;
  // The words given in UTF-8, each with its index in the list.
  explicit WordTable(std::initializer_list<const char*> utf8);

  // Adds the words given in UTF-8 with the value; a word the table holds
  // already keeps its first value.
  WordTable& Add(std::initializer_list<const char*> utf8, int value);

  // The value of w, or -1 when the table does not hold it.
  int Find(std::string_view w) const {
    if (slots_.empty()) return -1;
    // Most words asked for are none of the table's: their length or first
    // letter tells so before any hashing.
    if ((lengths_ & (1u << LengthBit(w.size()))) == 0) return -1;
    if (!w.empty()) {
      const auto c = static_cast<unsigned char>(w[0]);
      if (((firsts_[c >> 6] >> (c & 63)) & 1) == 0) return -1;
    }
    const uint64_t key = Key(w);
    for (uint32_t s = Slot0(key, w.size());; s = (s + 1) & mask_) {
      const Slot& slot = slots_[s];
      if (slot.word < 0) return -1;
      if (slot.key == key && slot.length == w.size() &&
          (w.size() <= 8 ||
           std::memcmp(words_[slot.word].data() + 8, w.data() + 8, w.size() - 8) == 0)) {
        return values_[slot.word];
      }
    }
  }
  bool Has(std::string_view w) const { return Find(w) >= 0; }

 private:
  struct Slot {
    uint64_t key = 0;  // the word's first eight characters
    uint32_t length = 0;
    int32_t word = -1;  // index in words_, -1 for an empty slot
  };

  void Rehash();
  static uint32_t LengthBit(size_t length) { return length < 31 ? static_cast<uint32_t>(length) : 31; }

  // The first eight characters of w, the first in the lowest byte, zeros
  // past its end. Loads that overlap put the same byte in the same place.
  static uint64_t Key(std::string_view w) {
    const size_t n = w.size();
    const char* p = w.data();
    if (n >= 8) {
      uint64_t key;
      std::memcpy(&key, p, 8);
      return key;
    }
    if (n >= 4) {
      uint32_t low;
      uint32_t high;
      std::memcpy(&low, p, 4);
      std::memcpy(&high, p + n - 4, 4);
      return static_cast<uint64_t>(low) | (static_cast<uint64_t>(high) << (8 * (n - 4)));
    }
    if (n == 0) return 0;
    const auto byte = [p](size_t k) {
      return static_cast<uint64_t>(static_cast<unsigned char>(p[k]));
    };
    return byte(0) | (byte(n / 2) << (8 * (n / 2))) | (byte(n - 1) << (8 * (n - 1)));
  }
  uint32_t Slot0(uint64_t key, size_t length) const {
    const uint64_t h = (key ^ (static_cast<uint64_t>(length) << 59)) * 0x9E3779B97F4A7C15ull;
    return static_cast<uint32_t>(h >> 32) & mask_;
  }

  std::vector<std::string> words_;
  std::vector<int> values_;
  std::vector<Slot> slots_;
  uint32_t mask_ = 0;
  uint32_t lengths_ = 0;      // bit n: a word of n characters (31: or more)
  uint64_t firsts_[4] = {};   // bit c: a word beginning with character c
};

}  // namespace chtets::rules
