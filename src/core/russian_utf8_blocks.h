#pragma once

#include <cstddef>

namespace chtets {

// Russian UTF-8 text 32 bytes at a time, for the conversion to CP1251: nearly
// every block of a Russian book holds only ASCII and the two-byte letters
// А..я.

// The bytes of a block.
inline constexpr size_t kRussianBlock = 32;

// True when this processor can convert blocks (AVX2).
bool CanConvertRussianBlocks();

// Converts the blocks of kRussianBlock bytes from in on, of the n there are,
// while each holds only ASCII (without NUL) and whole two-byte letters А..я
// (the last letter of a block may be cut by its end: the next block takes
// it). Writes the CP1251 characters at out, which must have room for a block
// more than is written, and returns the bytes taken: 0 when the first block holds
// anything else. out may lie lag bytes before in in the same text (SIZE_MAX
// for another buffer): then no byte is written before it has been read.
// letters receives the letters taken, written the characters written.
// Requires CanConvertRussianBlocks().
size_t ConvertRussianBlocks(const unsigned char* in, size_t n, char* out, size_t lag,
                            size_t& written, size_t& letters);

}  // namespace chtets
