#pragma once

#include <gtest/gtest.h>

#include "base/vector_level.h"

namespace chtets::testing {

// Runs check() once at each vector level this processor has, widest last,
// the text conversions limited to it (so that every path a processor may
// take runs here), then lifts the limit. Each run's failures name its level.
template <typename Check>
void AtEveryVectorLevel(Check check) {
  static constexpr struct {
    VectorLevel level;
    const char* name;
  } kLevels[] = {{VectorLevel::kNone, "no vectors"},
                 {VectorLevel::kSse2, "SSE2"},
                 {VectorLevel::kSsse3, "SSSE3"},
                 {VectorLevel::kAvx2, "AVX2"},
                 {VectorLevel::kAvx512, "AVX-512"}};
  for (const auto& l : kLevels) {
    LimitVectors(l.level);
    if (VectorsInUse() == l.level) {
      SCOPED_TRACE(l.name);
      check();
    }
  }
  LimitVectors(VectorLevel::kAvx512);
}

}  // namespace chtets::testing
