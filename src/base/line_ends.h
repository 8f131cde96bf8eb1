#pragma once

#include <cstddef>
#include <vector>

namespace chtets {

// The CRs of a converted text, as the conversion found them on its way, so
// that cutting the text into lines need not search it a second time.
struct LineEnds {
  // The most CRs kept; 0 keeps none (nothing is known, the text is searched).
  size_t limit = 0;
  // The offsets of the text's first CRs, in order: all of them when fewer
  // than limit.
  std::vector<size_t> crs;

  // Whether crs holds every CR of the text.
  bool Complete() const { return crs.size() < limit; }

  // Notes a CR at offset, the next one after those noted.
  void Add(size_t offset) {
    if (crs.size() < limit) crs.push_back(offset);
  }
};

}  // namespace chtets
