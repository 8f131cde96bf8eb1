#include "base/russian_utf8_wide_blocks.h"

#include <cstdint>

#include "base/cr_batch.h"

namespace chtets {

#if defined(__x86_64__)

namespace {

// What IsWideRussianBlock tells of a block, a bit a byte.
struct WideBlock {
  uint64_t lead;      // D0 or D1
  uint64_t d1;        // D1
  uint64_t second;    // the second bytes of letters
  uint64_t after_d1;  // the bytes after a D1
  uint64_t nul;
};

// Whether block v, after a block that ended in a lead byte when pending
// (in D1 when pending_d1), holds only ASCII (without NUL) and whole two-byte
// letters А..я, a letter cut by its end included; what it holds goes to b.
__attribute__((target(CHTETS_AVX512), always_inline)) inline bool IsWideRussianBlock(
    __m512i v, uint64_t pending, uint64_t pending_d1, WideBlock& b) {
  b.nul = _mm512_testn_epi8_mask(v, v);
  b.lead = _mm512_cmpeq_epi8_mask(_mm512_and_si512(v, _mm512_set1_epi8(static_cast<char>(0xFE))),
                                  _mm512_set1_epi8(static_cast<char>(0xD0)));
  b.second = _mm512_movepi8_mask(v) & ~b.lead;
  if ((b.nul | (b.second ^ ((b.lead << 1) | pending))) != 0) return false;
  b.d1 = _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8(static_cast<char>(0xD1)));
  b.after_d1 = (b.d1 << 1) | pending_d1;
  // А..п are D0 90..BF, р..я D1 80..8F.
  const uint64_t below_90 = _mm512_cmplt_epu8_mask(v, _mm512_set1_epi8(static_cast<char>(0x90)));
  const uint64_t past_bf = _mm512_cmpgt_epu8_mask(v, _mm512_set1_epi8(static_cast<char>(0xBF)));
  return (((below_90 ^ b.after_d1) | past_bf) & b.second) == 0;
}

}  // namespace

__attribute__((target(CHTETS_AVX512))) size_t ScanWideRussianBlocks(const unsigned char* in,
                                                                    size_t n, size_t& letters) {
  size_t taken = 0;
  size_t leads = 0;
  uint64_t pending = 0;
  uint64_t pending_d1 = 0;
  WideBlock b;
  for (; taken + kWideRussianBlock <= n; taken += kWideRussianBlock) {
    if (!IsWideRussianBlock(_mm512_loadu_si512(in + taken), pending, pending_d1, b)) break;
    leads += static_cast<size_t>(__builtin_popcountll(b.lead));
    pending = b.lead >> 63;
    pending_d1 = b.d1 >> 63;
  }
  letters = leads - pending;
  return taken - pending;
}

// Each block's characters are packed by a compress, its CRs found in what
// it writes. A block that holds anything else has the characters before
// that converted, so that only that character is left to the caller.
__attribute__((target(CHTETS_AVX512))) size_t ConvertWideRussianBlocks(
    const unsigned char* in, size_t n, char* out, size_t& written, LineEnds& ends, size_t offset) {
  const __m512i after_d0 = _mm512_set1_epi8(0x30);
  const __m512i after_d1 = _mm512_set1_epi8(0x70);
  const __m512i cr = _mm512_set1_epi8('\r');
  CrBatch crs(ends);
  size_t* next_cr = crs.begin();
  size_t w = 0;
  size_t taken = 0;
  uint64_t pending = 0;
  uint64_t pending_d1 = 0;
  WideBlock b;
  for (; taken + kWideRussianBlock <= n; taken += kWideRussianBlock) {
    const __m512i v = _mm512_loadu_si512(in + taken);
    uint64_t good = ~uint64_t{0};  // the bytes to take: the block's first ones
    if (!IsWideRussianBlock(v, pending, pending_d1, b)) {
      // The first byte that is not what a letter or ASCII needs; a letter
      // it cuts short is left whole, its lead too.
      b.d1 = _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8(static_cast<char>(0xD1)));
      b.after_d1 = (b.d1 << 1) | pending_d1;
      const uint64_t below_90 =
          _mm512_cmplt_epu8_mask(v, _mm512_set1_epi8(static_cast<char>(0x90)));
      const uint64_t past_bf = _mm512_cmpgt_epu8_mask(v, _mm512_set1_epi8(static_cast<char>(0xBF)));
      const uint64_t bad = b.nul | (b.second ^ ((b.lead << 1) | pending)) |
                           (((below_90 ^ b.after_d1) | past_bf) & b.second);
      auto first = static_cast<unsigned>(__builtin_ctzll(bad));
      if (first > 0 && ((b.lead >> (first - 1)) & 1) != 0) --first;
      if (first == 0) break;
      good = _bzhi_u64(good, first);
      b.lead &= good;
      b.second &= good;
    }
    const __m512i letters = _mm512_mask_add_epi8(
        v, b.second, v, _mm512_mask_blend_epi8(b.after_d1, after_d0, after_d1));
    const uint64_t keep = ~b.lead & good;
    const auto count = static_cast<unsigned>(__builtin_popcountll(keep));
    const __m512i packed = _mm512_mask_compress_epi8(v, keep, letters);
    // The CRs (ASCII, so kept) as they stand among the characters kept.
    const uint64_t block_crs = _pext_u64(_mm512_cmpeq_epi8_mask(v, cr), keep);
    next_cr = crs.AddWideBlock(next_cr, block_crs, offset + w);
    if (good != ~uint64_t{0}) {
      // Only the characters: the bytes past them are still to be read.
      _mm512_mask_storeu_epi8(out + w, _bzhi_u64(~uint64_t{0}, count), packed);
      crs.Flush(next_cr);
      written = w + count;
      return taken + static_cast<size_t>(__builtin_popcountll(good));
    }
    // The places past the characters kept take the block's own bytes: in
    // place with nothing dropped yet, the write covers the block, whose last
    // byte may be the lead of a letter that the next block ends, read again
    // should that block not convert.
    _mm512_storeu_si512(out + w, packed);
    w += count;
    pending = b.lead >> 63;
    pending_d1 = b.d1 >> 63;
  }
  crs.Flush(next_cr);
  written = w;
  return taken - pending;
}

#endif

}  // namespace chtets
