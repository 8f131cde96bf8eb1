#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace chtets {

// Caret positions of a shown text between the reader, which counts a CR LF
// pair as two characters, and a Qt text widget, which holds one block
// separator for it (and one for a lone CR or LF, which keeps their count).
class CaretMap {
 public:
  CaretMap() = default;
  explicit CaretMap(std::string_view text);

  // The widget position of reader position pos (0 <= pos <= the text's
  // length). A position between CR and LF is the end of that line.
  int32_t ToWidget(int32_t pos) const;

  // The reader position of widget position pos: a position after a block
  // separator that stands for CR LF lies after the LF.
  int32_t FromWidget(int32_t pos) const;

 private:
  // Reader positions of the CR of every CR LF pair, ascending.
  std::vector<int32_t> pair_starts_;
};

}  // namespace chtets
