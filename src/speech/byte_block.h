#pragma once

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace chtets {

// Sixteen characters tested at once: a comparison gives 0xFF where it holds.
using ByteBlock = unsigned char __attribute__((vector_size(16)));

inline ByteBlock LoadBlock(const char* p) {
  ByteBlock v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// BitsOf where the processor has no SSE2: a multiply gathers each byte's
// low bit, which in a comparison's result is its high bit too. Apart from
// BitsOf, so that it is tested where the processor has SSE2 as well.
inline uint32_t PortableBitsOf(ByteBlock set) {
  uint64_t half[2];
  std::memcpy(half, &set, sizeof half);
  auto pack = [](uint64_t x) {
    return static_cast<uint32_t>(((x & 0x0101010101010101u) * 0x0102040810204080u) >> 56);
  };
  return pack(half[0]) | pack(half[1]) << 8;
}

// Bit k set where byte k of a comparison's result is.
inline uint32_t BitsOf(ByteBlock set) {
#if defined(__SSE2__)
  return static_cast<uint32_t>(_mm_movemask_epi8(reinterpret_cast<__m128i>(set)));
#else
  return PortableBitsOf(set);
#endif
}

}  // namespace chtets
