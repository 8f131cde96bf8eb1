#include "ui/caret_map.h"

#include <algorithm>

namespace chtets {

CaretMap::CaretMap(std::string_view text) {
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] == '\r' && text[i + 1] == '\n') pair_starts_.push_back(static_cast<int32_t>(i++));
  }
}

int32_t CaretMap::ToWidget(int32_t pos) const {
  // Every pair whose CR lies before pos is one character shorter in the
  // widget; a pos between CR and LF thereby lands before the separator.
  auto pairs_before = std::lower_bound(pair_starts_.begin(), pair_starts_.end(), pos);
  return pos - static_cast<int32_t>(pairs_before - pair_starts_.begin());
}

int32_t CaretMap::FromWidget(int32_t pos) const {
  // Pair k's separator stands at widget position pair_starts_[k] - k, which
  // grows with k; the pairs wholly before pos are those whose separator is.
  int32_t lo = 0;
  int32_t hi = static_cast<int32_t>(pair_starts_.size());
  while (lo < hi) {
    int32_t mid = lo + (hi - lo) / 2;
    if (pair_starts_[mid] - mid < pos) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return pos + lo;
}

}  // namespace chtets
