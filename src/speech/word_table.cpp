#include "speech/word_table.h"

#include <cstring>

#include "base/cp1251.h"

namespace chtets::rules {
namespace {

uint64_t Key(std::string_view w) {
  uint64_t key = 0;
  if (w.size() >= 8) {
    std::memcpy(&key, w.data(), 8);
  } else {
    for (size_t k = 0; k < w.size(); ++k)
      key |= static_cast<uint64_t>(static_cast<unsigned char>(w[k])) << (8 * k);
  }
  return key;
}

uint64_t Hash(uint64_t key, size_t length) {
  return (key ^ (static_cast<uint64_t>(length) << 59)) * 0x9E3779B97F4A7C15ull;
}

}  // namespace

WordTable::WordTable(std::initializer_list<const char*> utf8) {
  int index = 0;
  for (const char* w : utf8) Add({w}, index++);
}

WordTable& WordTable::Add(std::initializer_list<const char*> utf8, int value) {
  for (const char* w : utf8) {
    std::string word = Utf8ToCp1251(w);
    if (Has(word)) continue;
    words_.push_back(std::move(word));
    values_.push_back(value);
    Rehash();
  }
  return *this;
}

void WordTable::Rehash() {
  size_t size = 16;
  while (size < 4 * words_.size()) size *= 2;
  slots_.assign(size, Slot{});
  mask_ = static_cast<uint32_t>(size - 1);
  for (size_t k = 0; k < words_.size(); ++k) {
    const std::string& w = words_[k];
    const uint64_t key = Key(w);
    auto s = static_cast<uint32_t>(Hash(key, w.size()) >> 32) & mask_;
    while (slots_[s].word >= 0) s = (s + 1) & mask_;
    slots_[s] = {key, static_cast<uint32_t>(w.size()), static_cast<int32_t>(k)};
  }
}

int WordTable::Find(std::string_view w) const {
  if (slots_.empty()) return -1;
  const uint64_t key = Key(w);
  for (auto s = static_cast<uint32_t>(Hash(key, w.size()) >> 32) & mask_;; s = (s + 1) & mask_) {
    const Slot& slot = slots_[s];
    if (slot.word < 0) return -1;
    if (slot.key == key && slot.length == w.size() &&
        (w.size() <= 8 || std::memcmp(words_[slot.word].data() + 8, w.data() + 8, w.size() - 8) == 0)) {
      return values_[slot.word];
    }
  }
}

}  // namespace chtets::rules
