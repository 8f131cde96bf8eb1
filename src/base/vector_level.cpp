/*
 * Picks the vector level for this processor: the features found by one probe, capped by a limit
 * that may change while the program runs.
 */
#include "base/vector_level.h"

#include <algorithm>
#include <atomic>

namespace chtets {
namespace {

VectorLevel Detected() {
#if defined(__x86_64__)
  __builtin_cpu_init();  // a conversion may run before the program's constructors
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
      __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512vbmi2") &&
      __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt") &&
      __builtin_cpu_supports("bmi2")) {
    return VectorLevel::kAvx512;
  }
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt")) return VectorLevel::kAvx2;
  if (__builtin_cpu_supports("ssse3")) return VectorLevel::kSsse3;
  return VectorLevel::kSse2;
#else
  return VectorLevel::kNone;
#endif
}

// Starts at the widest level, so nothing is held back until LimitVectors lowers it.
std::atomic<VectorLevel> g_limit{VectorLevel::kAvx512};

}  // namespace

VectorLevel VectorsInUse() {
  static const VectorLevel detected = Detected();
  // min relies on the enum running from narrow to wide: kAvx2 found under a limit of kSsse3 gives
  // kSsse3.
  return std::min(detected, g_limit.load(std::memory_order_relaxed));
}

void LimitVectors(VectorLevel widest) { g_limit.store(widest, std::memory_order_relaxed); }

}  // namespace chtets
