#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace chtets {

// Which pieces may occur in a text that a long list of find texts is run
// over, so that most of them are passed over without a scan, and where a scan
// should look first.
//
// Character counts are exact. Pieces of two to four characters are kept as
// bits of a hash: the index may say a piece occurs when it does not, never the
// other way round. Replacements in the text must be reported; they only add
// pieces, which keeps that promise.
class PieceIndex {
 public:
  explicit PieceIndex(std::string_view text);

  // False when find surely does not occur in the text.
  bool MayContain(std::string_view find) const;

  // The offset in find of the character that occurs least often in the text.
  // Needs a non-empty find.
  size_t RarestOffset(std::string_view find) const;

  // One occurrence of from in the text became to.
  void Replaced(std::string_view from, std::string_view to);

  // length characters were put into text at at, or (length 0) the text closed
  // up there after a deletion: the pieces around that place may be new. Text
  // is the whole text as it is now.
  void PutIn(std::string_view text, size_t at, size_t length);

 private:
  static constexpr int kHashBits = 17;

  static size_t Hash(const char* piece, size_t length);
  // Adds the pieces of text that begin at begin to end - 1.
  void AddPieces(std::string_view text, size_t begin, size_t end);
  void Set(size_t h) { bits_[h >> 6] |= uint64_t{1} << (h & 63); }
  bool Test(size_t h) const { return (bits_[h >> 6] >> (h & 63)) & 1; }

  std::array<uint32_t, 256> counts_{};
  std::vector<uint64_t> bits_;
};

// The first occurrence of find in text at pos or after it; npos when there is
// none. It looks for the character of find at anchor and compares around each
// hit, so a rare anchor makes the search fast. Needs anchor < find.size().
size_t FindFrom(std::string_view text, std::string_view find, size_t pos, size_t anchor);

}  // namespace chtets
