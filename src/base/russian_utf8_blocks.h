#pragma once

#include <cstddef>

#include "base/line_ends.h"

namespace chtets {

// Russian UTF-8 text a block of bytes at a time, for the conversion to
// CP1251: nearly every block of a Russian book holds only ASCII and the
// two-byte letters А..я.

// The bytes of the longest block.
inline constexpr size_t kLongestRussianBlock = 64;

// The bytes of the blocks this processor converts at the vector level in
// use (VectorsInUse): 64 with AVX-512, 32 with AVX2; 0 when it converts none.
size_t RussianBlockBytes();

// Converts the blocks of `block` bytes (RussianBlockBytes(), not 0) from in
// on, of the n there are, while each holds only ASCII (without NUL) and
// whole two-byte letters А..я (a letter cut by a block's end is taken with
// the next block). The CP1251 characters go to out: in place, at or before
// in in the same text, where a byte not yet taken is never changed; or apart
// from in, where out has room for kLongestRussianBlock bytes more than are
// written. Returns the bytes taken, 0 when the first block holds anything
// else; written receives the characters written. Each CR written is noted in
// ends at offset + its place from out.
size_t ConvertRussianBlocks(size_t block, const unsigned char* in, size_t n, char* out,
                            size_t& written, LineEnds& ends, size_t offset);

// The bytes that ConvertRussianBlocks would take from in, without converting
// them; letters receives how many two-byte letters they hold.
size_t ScanRussianBlocks(size_t block, const unsigned char* in, size_t n, size_t& letters);

}  // namespace chtets
