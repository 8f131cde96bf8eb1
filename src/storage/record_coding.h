#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "storage/record_format.h"

namespace chtets {

// Encoding and decoding of single records (see record_format.h).

// Record n (numbered from 1) of the bytes of a file: its kRecordSize bytes,
// or kRecordSize zero bytes when the file does not hold all of it.
std::string_view RecordOf(std::string_view file, int n);

// Decoders of one record, as RecordOf gives it. None reads outside the
// record. A record that does not hold a value of its encoding reads as 0 or
// as the empty text: a tagged record with any tag but its own, and a text
// whose length runs past its record.
uint8_t DecodeByte(std::string_view record);
int16_t DecodeInt16(std::string_view record);
// A NaN or an infinity can only come from damage and reads as 0.
float DecodeFloat32(std::string_view record);
std::string DecodeText(std::string_view record);
std::string DecodeTaggedText(std::string_view record);
int16_t DecodeTaggedInt16(std::string_view record);
int32_t DecodeTaggedInt32(std::string_view record);

// Encoders append one whole record to file: the value, then zero filler up
// to kRecordSize bytes.
void AppendByte(std::string& file, uint8_t value);
void AppendInt16(std::string& file, int16_t value);
void AppendFloat32(std::string& file, float value);
void AppendTaggedInt16(std::string& file, int16_t value);
void AppendTaggedInt32(std::string& file, int32_t value);
// False, with nothing appended, when the text is longer than its record
// holds (kMaxTextLength, kMaxTaggedTextLength).
bool AppendText(std::string& file, std::string_view text);
bool AppendTaggedText(std::string& file, std::string_view text);

}  // namespace chtets
