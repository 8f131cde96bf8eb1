#pragma once

#include <algorithm>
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

// CRs gathered in a batch, for a conversion that finds them a block of at
// most kBlock characters at a time: they go to ends a batch at a time,
// without a look at the limit and at the vector's room for each. Whatever
// is gathered goes to ends at the latest when the batch is destroyed.
class CrBatch {
 public:
  static constexpr size_t kBlock = 64;

  explicit CrBatch(LineEnds& ends) : ends_(ends) {}
  CrBatch(const CrBatch&) = delete;
  CrBatch& operator=(const CrBatch&) = delete;
  ~CrBatch() { Flush(); }

  // Notes a CR at offset, after those noted. At most kBlock between two
  // calls of EndBlock.
  void Add(size_t offset) { found_[count_++] = offset; }

  // Notes the CRs of a block of characters that begins at offset: bit k of
  // crs set for a CR at offset + k. Ends the block.
  void AddBlock(unsigned long long crs, size_t offset) {
    for (; crs != 0; crs &= crs - 1) Add(offset + static_cast<size_t>(__builtin_ctzll(crs)));
    EndBlock();
  }

  // Where the next CRs go, written straight: room for kBlock; Wrote says
  // how many were.
  size_t* Next() { return found_ + count_; }
  void Wrote(size_t n) { count_ += n; }

  // Makes room for the next block.
  void EndBlock() {
    if (count_ > kRoom - kBlock) Flush();
  }

  void Flush() {
    const size_t room = ends_.limit - std::min(ends_.limit, ends_.crs.size());
    ends_.crs.insert(ends_.crs.end(), found_, found_ + std::min(count_, room));
    count_ = 0;
  }

 private:
  static constexpr size_t kRoom = 1024;
  LineEnds& ends_;
  size_t count_ = 0;
  size_t found_[kRoom];
};

}  // namespace chtets
