#include "base/russian_utf8_blocks.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "base/cr_batch.h"
#include "base/russian_utf8_wide_blocks.h"
#include "base/vector_level.h"

namespace chtets {

#if defined(__x86_64__)

namespace {

// For each set of kept bytes of an 8-byte quarter of a block, their
// positions packed to the front: in the low and in the high half of a lane.
// The places after them take the quarter's last byte, so that a quarter
// written over its own bytes leaves that byte as it was.
struct CompactTable {
  alignas(8) std::array<std::array<uint8_t, 8>, 256> low{};
  alignas(8) std::array<std::array<uint8_t, 8>, 256> high{};
  constexpr CompactTable() {
    for (int keep = 0; keep < 256; ++keep) {
      int k = 0;
      for (int bit = 0; bit < 8; ++bit) {
        if ((keep & (1 << bit)) == 0) continue;
        low[keep][k] = static_cast<uint8_t>(bit);
        high[keep][k++] = static_cast<uint8_t>(bit + 8);
      }
      for (; k < 8; ++k) {
        low[keep][k] = 7;
        high[keep][k] = 15;
      }
    }
  }
};
constexpr CompactTable kCompact;

// The bytes that a lane of 16 keeps (keep, 16 bits), packed to out; returns
// how many. Writes 16 bytes at most.
__attribute__((target("avx2,popcnt"))) inline size_t PackLane(__m128i lane, uint32_t keep,
                                                              char* out) {
  const uint32_t keep_low = keep & 0xFF;
  const uint32_t keep_high = keep >> 8;
  const __m128i low = _mm_shuffle_epi8(
      lane, _mm_loadl_epi64(reinterpret_cast<const __m128i*>(kCompact.low[keep_low].data())));
  const __m128i high = _mm_shuffle_epi8(
      lane, _mm_loadl_epi64(reinterpret_cast<const __m128i*>(kCompact.high[keep_high].data())));
  const auto low_count = static_cast<size_t>(__builtin_popcount(keep_low));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out), low);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out + low_count), high);
  return low_count + static_cast<size_t>(__builtin_popcount(keep_high));
}

__attribute__((target("avx2"))) inline __m256i Bytes(int b) {
  __m256i v = _mm256_set1_epi8(static_cast<char>(b));
  // Opaque, so that the value stays in its register: the compiler would
  // otherwise build it anew in every block.
  asm("" : "+x"(v));
  return v;
}

// What telling a block of Russian letters takes, made once for all blocks.
struct BlockTest {
  __m256i zero;
  __m256i lead_mask;
  __m256i lead_byte;
  __m256i d1;
  __m256i first_high;  // signed: below it 80..8F
  __m256i last_second;
};

__attribute__((target("avx2"), always_inline)) inline BlockTest MakeBlockTest() {
  return {_mm256_setzero_si256(), Bytes(0xFE), Bytes(0xD0), Bytes(0xD1), Bytes(0x90), Bytes(0xBF)};
}

// A block that holds only ASCII and whole letters А..я: its leads, and its
// bytes that follow a D1 lead.
struct RussianBlock {
  __m256i lead_v;
  uint32_t lead;
  __m256i after_d1_byte;
};

// Whether block v, after the block previous (pending: that one ended in a
// lead byte), holds only ASCII (without NUL) and whole two-byte letters
// А..я, a letter cut by its end included; what it holds goes to b.
__attribute__((target("avx2"), always_inline)) inline bool IsRussianBlock(
    const BlockTest& t, __m256i v, __m256i previous, uint32_t pending, RussianBlock& b) {
  // NUL counts as a high byte, which no letter takes.
  const auto high =
      static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_or_si256(v, _mm256_cmpeq_epi8(v, t.zero))));
  b.lead_v = _mm256_cmpeq_epi8(_mm256_and_si256(v, t.lead_mask), t.lead_byte);
  b.lead = static_cast<uint32_t>(_mm256_movemask_epi8(b.lead_v));
  // The second bytes: the high ones but the leads, each right after one.
  const uint32_t second = high & ~b.lead;
  if ((second ^ ((b.lead << 1) | pending)) != 0) return false;
  // А..п are D0 90..BF, р..я D1 80..8F. Ё and ё, rare in books, go the
  // slower way.
  const __m256i before = _mm256_alignr_epi8(v, _mm256_permute2x128_si256(previous, v, 0x21), 15);
  b.after_d1_byte = _mm256_cmpeq_epi8(before, t.d1);
  const __m256i below_90 = _mm256_cmpgt_epi8(t.first_high, v);
  const __m256i past_bf = _mm256_cmpgt_epi8(v, t.last_second);
  const __m256i wrong = _mm256_or_si256(_mm256_xor_si256(below_90, b.after_d1_byte), past_bf);
  return (static_cast<uint32_t>(_mm256_movemask_epi8(wrong)) & second) == 0;
}

constexpr size_t kBlock = 32;  // bytes of an AVX2 block

__attribute__((target("avx2,popcnt"))) size_t ScanBlocks(const unsigned char* in, size_t n,
                                                         size_t& letters) {
  const BlockTest test = MakeBlockTest();
  size_t taken = 0;
  size_t leads = 0;
  uint32_t pending = 0;
  __m256i previous = test.zero;
  RussianBlock b;
  for (; taken + kBlock <= n; taken += kBlock) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + taken));
    if (!IsRussianBlock(test, v, previous, pending, b)) break;
    leads += static_cast<size_t>(__builtin_popcount(b.lead));
    pending = b.lead >> 31;
    previous = v;
  }
  letters = leads - pending;
  return taken - pending;
}

// The blocks go at a fixed stride: a letter cut by a block's end waits in
// the carried state (pending, previous) instead of the next block starting a
// byte earlier, so that no block's address waits on the one before.
__attribute__((target("avx2,popcnt"))) size_t ConvertBlocks(const unsigned char* in, size_t n,
                                                            char* out, size_t& written,
                                                            LineEnds& ends, size_t offset) {
  const BlockTest test = MakeBlockTest();
  const __m256i after_d0 = Bytes(0x30);
  const __m256i after_d1 = Bytes(0x70);
  const __m256i cr = Bytes('\r');
  CrBatch crs(ends);
  size_t* next_cr = crs.begin();
  // Kept in locals: a store through out could change what a reference names,
  // as far as the compiler knows.
  size_t w = 0;
  size_t taken = 0;
  uint32_t pending = 0;  // the block before ended in a lead byte
  __m256i previous = test.zero;
  RussianBlock b;
  for (; taken + kBlock <= n; taken += kBlock) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + taken));
    if (!IsRussianBlock(test, v, previous, pending, b)) break;
    // In CP1251 А..п are 0x30 more than their second bytes, р..я 0x70.
    const __m256i letters =
        _mm256_add_epi8(v, _mm256_blendv_epi8(after_d0, after_d1, b.after_d1_byte));
    // Every second byte takes its letter. The leads are dropped, but stay as
    // they were for the block's last byte: converting in place with nothing
    // dropped yet, the block's write reaches it, the lead of a letter that
    // the next block ends, read again should that block not convert.
    const __m256i r = _mm256_blendv_epi8(v, letters, _mm256_andnot_si256(b.lead_v, v));

    const uint32_t keep = ~b.lead;
    // A CR of the block lands after the characters kept before it.
    for (auto block_crs = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, cr)));
         block_crs != 0; block_crs &= block_crs - 1) {
      const uint32_t before = keep & ((1u << __builtin_ctz(block_crs)) - 1);
      *next_cr++ = offset + w + static_cast<size_t>(__builtin_popcount(before));
    }
    next_cr = crs.Room(next_cr);
    w += PackLane(_mm256_castsi256_si128(r), keep & 0xFFFF, out + w);
    w += PackLane(_mm256_extracti128_si256(r, 1), keep >> 16, out + w);
    pending = b.lead >> 31;
    previous = v;
  }
  crs.Flush(next_cr);
  written = w;
  // A letter still cut is left, its lead byte, to what comes after.
  return taken - pending;
}

}  // namespace

size_t RussianBlockBytes() {
  const VectorLevel level = VectorsInUse();
  return level >= VectorLevel::kAvx512 ? kWideRussianBlock
         : level >= VectorLevel::kAvx2 ? kBlock
                                       : 0;
}

size_t ConvertRussianBlocks(size_t block, const unsigned char* in, size_t n, char* out,
                            size_t& written, LineEnds& ends, size_t offset) {
  return block == kWideRussianBlock ? ConvertWideRussianBlocks(in, n, out, written, ends, offset)
                                    : ConvertBlocks(in, n, out, written, ends, offset);
}

size_t ScanRussianBlocks(size_t block, const unsigned char* in, size_t n, size_t& letters) {
  return block == kWideRussianBlock ? ScanWideRussianBlocks(in, n, letters)
                                    : ScanBlocks(in, n, letters);
}

#else

size_t RussianBlockBytes() { return 0; }

size_t ConvertRussianBlocks(size_t, const unsigned char*, size_t, char*, size_t& written, LineEnds&,
                            size_t) {
  written = 0;
  return 0;
}

size_t ScanRussianBlocks(size_t, const unsigned char*, size_t, size_t& letters) {
  letters = 0;
  return 0;
}

#endif

}  // namespace chtets
