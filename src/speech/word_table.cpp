/*
 * Fills the hash table that Find probes, turning the words from UTF-8 into CP1251 first. Values
 * must not be negative, because Has takes a negative result of Find for absence.
 */
#include "speech/word_table.h"

#include "base/cp1251.h"

namespace chtets::rules {

WordTable::WordTable(std::initializer_list<const char*> utf8) {
  int index = 0;
  // The index grows for a repeated word too: in {a, b, a, c} the last gets 3.
  for (const char* w : utf8) Add({w}, index++);
}

WordTable& WordTable::Add(std::initializer_list<const char*> utf8, int value) {
  for (const char* w : utf8) {
    std::string word = Utf8ToCp1251(w);
    if (Has(word)) continue;
    lengths_ |= 1u << LengthBit(word.size());
    if (!word.empty()) {
      const auto c = static_cast<unsigned char>(word[0]);
      firsts_[c >> 6] |= uint64_t{1} << (c & 63);
    }
    words_.push_back(std::move(word));
    values_.push_back(value);
    // Done after each word, so that Has finds it when the next one is checked.
    Rehash();
  }
  return *this;
}

void WordTable::Rehash() {
  // At most a quarter of the slots are filled, so a probe always ends at an empty one; five words
  // give 32 slots.
  size_t size = 16;
  while (size < 4 * words_.size()) size *= 2;
  slots_.assign(size, Slot{});
  mask_ = static_cast<uint32_t>(size - 1);
  for (size_t k = 0; k < words_.size(); ++k) {
    const std::string& w = words_[k];
    const uint64_t key = Key(w);
    uint32_t s = Slot0(key, w.size());
    while (slots_[s].word >= 0) s = (s + 1) & mask_;
    slots_[s] = {key, static_cast<uint32_t>(w.size()), static_cast<int32_t>(k)};
  }
}

}  // namespace chtets::rules
