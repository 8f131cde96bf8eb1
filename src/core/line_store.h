#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace chtets {

// Highest index of the line store; index 0 always holds the empty line.
inline constexpr int32_t kMaxLineIndex = 100000;

// The lines of the loaded text, indices 0 to kMaxLineIndex, CP1251 bytes.
//
// The lines of a text live in one buffer, so that loading a book costs one
// allocation instead of one per line. A line read through operator[] stays
// valid until the store is next changed. A line never written is empty.
class LineStore {
 public:
  // Where a line lies in a text handed to Fill.
  struct Piece {
    size_t offset;
    size_t length;
  };

  LineStore();

  // Line index; an index outside 0 to kMaxLineIndex reads as the empty line.
  std::string_view operator[](int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= pieces_.size()) return {};
    const Piece& p = pieces_[static_cast<size_t>(index)];
    return {buffer_.data() + p.offset, p.length};
  }

  // The number of indices, kMaxLineIndex + 1.
  size_t size() const { return kMaxLineIndex + 1; }

  // Changes with every change of the lines, and differs between stores of
  // different lines, so that what was computed from them can tell it is stale.
  uint64_t version() const { return version_; }

  // Line index (1 to kMaxLineIndex) becomes line; the other lines keep
  // theirs. Meant for single lines: every call adds to the buffer.
  void Set(int32_t index, std::string_view line);

  // Lines 1 to lines.size() become the given pieces of text, which the store
  // takes over; lines above them keep what they held. Requires
  // lines.size() <= kMaxLineIndex and every piece inside text.
  void Fill(std::string text, const std::vector<Piece>& lines);

  // The same, the pieces given as the store keeps them: table[k] is line k
  // (table[0] is not looked at), and the store takes the table over
  // instead of copying it. Requires 1 <= table.size() <= kMaxLineIndex + 1.
  void Fill(std::string text, std::vector<Piece>&& table);

 private:
  // Made whole (kMaxLineIndex + 1 pieces) for Set and the first Fill: a
  // table handed over is only as long as its lines (the rest read empty).
  void MakeTable();
  // Lines above n move from old into the buffer, as Fill keeps them.
  void KeepLinesAbove(int32_t n, const std::string& old, std::vector<Piece>& table);

  std::string buffer_;
  std::vector<Piece> pieces_;
  // No line above this index holds anything.
  int32_t top_ = 0;
  uint64_t version_;
};

}  // namespace chtets
