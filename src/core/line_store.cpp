#include "core/line_store.h"

#include <algorithm>
#include <atomic>
#include <utility>

namespace chtets {
namespace {

uint64_t NewVersion() {
  static std::atomic<uint64_t> last{0};
  return ++last;
}

}  // namespace

LineStore::LineStore() : pieces_(kMaxLineIndex + 1, Piece{0, 0}), version_(NewVersion()) {}

void LineStore::Set(int32_t index, std::string_view line) {
  if (index < 1 || index > kMaxLineIndex) return;
  pieces_[static_cast<size_t>(index)] = {buffer_.size(), line.size()};
  buffer_.append(line);
  top_ = std::max(top_, index);
  version_ = NewVersion();
}

void LineStore::Fill(std::string text, const std::vector<Piece>& lines) {
  const auto n = static_cast<int32_t>(std::min(lines.size(), static_cast<size_t>(kMaxLineIndex)));
  std::string old = std::exchange(buffer_, std::move(text));
  std::copy_n(lines.begin(), n, pieces_.begin() + 1);
  // Lines left over from a longer text move into the new buffer.
  for (int32_t k = n + 1; k <= top_; ++k) {
    Piece& p = pieces_[static_cast<size_t>(k)];
    if (p.length == 0) {
      p.offset = 0;
      continue;
    }
    const size_t offset = buffer_.size();
    buffer_.append(old, p.offset, p.length);
    p.offset = offset;
  }
  top_ = std::max(top_, n);
  version_ = NewVersion();
}

}  // namespace chtets
