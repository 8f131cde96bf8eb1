/*
 * Keeps every line as an offset and a length into one shared buffer. Set appends the line's bytes
 * and repoints its piece, while both forms of Fill swap in a new text and let KeepLinesAbove copy
 * the surviving higher lines in behind it. Each such change ends by taking a new version number.
 */
#include "core/line_store.h"

#include <algorithm>
#include <atomic>
#include <utility>

namespace chtets {
namespace {

uint64_t NewVersion() {
  // One counter serves all stores, so two stores never draw the same number.
  static std::atomic<uint64_t> last{0};
  return ++last;
}

}  // namespace

LineStore::LineStore() : version_(NewVersion()) {}

void LineStore::MakeTable() { pieces_.resize(kMaxLineIndex + 1); }

void LineStore::Set(int32_t index, std::string_view line) {
  if (index < 1 || index > kMaxLineIndex) return;
  MakeTable();
  // The line's former bytes stay in the buffer, unused, until a Fill replaces it.
  pieces_[static_cast<size_t>(index)] = {buffer_.size(), line.size()};
  buffer_.append(line);
  top_ = std::max(top_, index);
  version_ = NewVersion();
}

void LineStore::KeepLinesAbove(int32_t n, const std::string& old, std::vector<Piece>& table) {
  for (int32_t k = n + 1; k <= top_; ++k) {
    Piece& p = table[static_cast<size_t>(k)];
    p = pieces_[static_cast<size_t>(k)];
    if (p.length == 0) {
      p.offset = 0;
      continue;
    }
    // Behind a new text of 500 bytes, a kept line of 20 goes to offset 500 and the next to 520.
    const size_t offset = buffer_.size();
    buffer_.append(old, p.offset, p.length);
    p.offset = offset;
  }
  top_ = std::max(top_, n);
  version_ = NewVersion();
}

void LineStore::Fill(std::string text, const std::vector<Piece>& lines) {
  const auto n = static_cast<int32_t>(std::min(lines.size(), static_cast<size_t>(kMaxLineIndex)));
  MakeTable();
  const std::string old = std::exchange(buffer_, std::move(text));
  std::copy_n(lines.begin(), n, pieces_.begin() + 1);
  KeepLinesAbove(n, old, pieces_);
}

void LineStore::Fill(std::string text, std::vector<Piece>&& table) {
  if (table.size() > kMaxLineIndex + 1) table.resize(kMaxLineIndex + 1);
  const auto n = static_cast<int32_t>(table.size() - 1);
  // Only as long as the lines held need: operator[] reads the lines past
  // the table as empty.
  table.resize(static_cast<size_t>(std::max(n, top_)) + 1);
  table[0] = {0, 0};
  const std::string old = std::exchange(buffer_, std::move(text));
  KeepLinesAbove(n, old, table);
  pieces_ = std::move(table);
}

}  // namespace chtets
