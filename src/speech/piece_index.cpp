#include "speech/piece_index.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "speech/byte_block.h"

namespace chtets {
namespace {

constexpr size_t kShortest = 2;
constexpr size_t kLongest = 4;

size_t Code(char c) { return static_cast<unsigned char>(c); }

}  // namespace

PieceIndex::PieceIndex(std::string_view text) : bits_((size_t{1} << kHashBits) / 64) {
  for (char c : text) ++counts_[Code(c)];
  AddPieces(text, 0, text.size());
}

size_t PieceIndex::Hash(const char* piece, size_t length) {
  uint64_t v = length;
  for (size_t i = 0; i < length; ++i) v = v << 8 | Code(piece[i]);
  return static_cast<size_t>((v * 0x9E3779B97F4A7C15u) >> (64 - kHashBits));
}

bool PieceIndex::MayContain(std::string_view find) const {
  for (char c : find) {
    if (counts_[Code(c)] == 0) return false;
  }
  if (find.size() < kShortest) return true;
  const size_t n = std::min(find.size(), kLongest);
  for (size_t p = 0; p + n <= find.size(); ++p) {
    if (!Test(Hash(find.data() + p, n))) return false;
  }
  return true;
}

size_t PieceIndex::RarestOffset(std::string_view find) const {
  size_t best = 0;
  for (size_t i = 1; i < find.size(); ++i) {
    if (counts_[Code(find[i])] < counts_[Code(find[best])]) best = i;
  }
  return best;
}

void PieceIndex::Replaced(std::string_view from, std::string_view to) {
  for (char c : from) --counts_[Code(c)];
  for (char c : to) ++counts_[Code(c)];
}

void PieceIndex::PutIn(std::string_view text, size_t at, size_t length) {
  // The new pieces are those that overlap what was put in or span a join.
  AddPieces(text, at >= kLongest - 1 ? at - (kLongest - 1) : 0, at + length + 1);
}

void PieceIndex::AddPieces(std::string_view text, size_t begin, size_t end) {
  end = std::min(end, text.size());
  for (size_t p = begin; p < end; ++p) {
    for (size_t n = kShortest; n <= kLongest && p + n <= text.size(); ++n) {
      Set(Hash(text.data() + p, n));
    }
  }
}

namespace {

// Besides the ends and the anchor, the character of find the search tests
// first: a letter or digit if find has one more inside, else any that is no
// space. The ends of a table's find texts are mostly spaces, which a text
// has at every word.
size_t SecondAnchor(std::string_view find, size_t anchor) {
  size_t best = anchor;
  for (size_t k = 1; k + 1 < find.size(); ++k) {
    if (k == anchor || find[k] == ' ') continue;
    const auto c = static_cast<unsigned char>(find[k]);
    const bool word = c >= 0xC0 || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z');
    if (word || best == anchor) best = k;
    if (word) break;
  }
  return best;
}

}  // namespace

size_t FindFrom(std::string_view text, std::string_view find, size_t pos, size_t anchor) {
  const size_t n = find.size();
  if (n > text.size()) return std::string_view::npos;
  const size_t last_start = text.size() - n;
  const char* t = text.data();
  auto matches = [&](size_t start) {
    return t[start] == find[0] && t[start + n - 1] == find[n - 1] &&
           std::memcmp(t + start, find.data(), n) == 0;
  };
  // Two characters of find, the anchor and one more inside it, are tested at
  // sixteen starts at once; only where both match is find compared whole.
  const size_t second = SecondAnchor(find, anchor);
  auto hits = [&](size_t offset, size_t start) {
    return (ByteBlock)(LoadBlock(t + start + offset) == (ByteBlock{} + static_cast<uint8_t>(find[offset])));
  };
  for (; pos + 16 <= last_start + 1; pos += 16) {
    uint32_t all = BitsOf(hits(anchor, pos) & hits(second, pos));
    for (; all != 0; all &= all - 1) {
      const size_t start = pos + static_cast<size_t>(std::countr_zero(all));
      if (matches(start)) return start;
    }
  }
  for (; pos <= last_start; ++pos) {
    if (matches(pos)) return pos;
  }
  return std::string_view::npos;
}

}  // namespace chtets
