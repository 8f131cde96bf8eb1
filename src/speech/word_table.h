#pragma once

#include <cstdint>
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
  int Find(std::string_view w) const;
  bool Has(std::string_view w) const { return Find(w) >= 0; }

 private:
  struct Slot {
    uint64_t key = 0;  // the word's first eight characters
    uint32_t length = 0;
    int32_t word = -1;  // index in words_, -1 for an empty slot
  };

  void Rehash();

  std::vector<std::string> words_;
  std::vector<int> values_;
  std::vector<Slot> slots_;
  uint32_t mask_ = 0;
};

}  // namespace chtets::rules
