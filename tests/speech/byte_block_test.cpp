#include "speech/byte_block.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

namespace chtets {
namespace {

#if defined(__SSE2__)

uint32_t Sse2Bits(ByteBlock set) {
  return static_cast<uint32_t>(_mm_movemask_epi8(reinterpret_cast<__m128i>(set)));
}

// The bits without SSE2 are those of SSE2 for every comparison: with each
// byte value, over random blocks, and for each byte of a block alone.
TEST(ByteBlockTest, PortableBitsAreThoseOfSse2) {
  std::mt19937 random(1251);
  for (int round = 0; round < 500; ++round) {
    ByteBlock v;
    for (int k = 0; k < 16; ++k) v[k] = static_cast<unsigned char>(random());
    for (int b = 0; b < 256; ++b) {
      const auto c = static_cast<unsigned char>(b);
      for (const ByteBlock set : {(ByteBlock)(v == c), (ByteBlock)(v < c)}) {
        ASSERT_EQ(PortableBitsOf(set), Sse2Bits(set)) << "round " << round << ", byte " << b;
      }
    }
  }
  for (int k = 0; k < 16; ++k) {
    ByteBlock alone = {};
    alone[k] = 0xFF;
    EXPECT_EQ(PortableBitsOf(alone), 1u << k);
    EXPECT_EQ(PortableBitsOf(~alone), 0xFFFFu & ~(1u << k));
  }
}

#endif

}  // namespace
}  // namespace chtets
