#pragma once

#include <cstddef>

#include "base/line_ends.h"

namespace chtets {

// The AVX-512 form of ConvertRussianBlocks and ScanRussianBlocks
// (russian_utf8_blocks.h), which call it with blocks of this many bytes
// where the vector level in use is VectorLevel::kAvx512. x86-64 only.
inline constexpr size_t kWideRussianBlock = 64;

// ConvertRussianBlocks with blocks of kWideRussianBlock bytes; a block that
// holds anything else has its characters before that converted too (and
// taken), but for the lead byte of a letter that it cuts short.
size_t ConvertWideRussianBlocks(const unsigned char* in, size_t n, char* out, size_t& written,
                                LineEnds& ends, size_t offset);

// ScanRussianBlocks with blocks of kWideRussianBlock bytes.
size_t ScanWideRussianBlocks(const unsigned char* in, size_t n, size_t& letters);

}  // namespace chtets
