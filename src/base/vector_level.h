#pragma once

namespace chtets {

// The vector instructions the text conversions take, widest last. Which
// ones this processor has is found at run time; every conversion gives the
// same bytes whichever it takes.
enum class VectorLevel {
  kNone,    // one character at a time
  kSse2,    // 16 bytes (every x86-64 processor)
  kSsse3,   // 16 bytes with byte shuffles
  kAvx2,    // 32 bytes
  kAvx512,  // 64 bytes, with byte permutes and compresses (F, BW, VBMI, VBMI2)
};

// The widest level this processor has, no wider than LimitVectors allows.
VectorLevel VectorsInUse();

// Lets the conversions take no level wider than widest from now on, so that
// each narrower path can be run on a wide processor; kAvx512 lifts the
// limit. Not for use while a conversion runs on another thread.
void LimitVectors(VectorLevel widest);

}  // namespace chtets
