/*
 * Converts between single values and fixed-size records in a byte string. Reading starts at
 * RecordOf, which picks a record or a zero one, and goes on to a decoder built on the
 * bounds-checked FixedAt or TextAt. Writing goes through AppendRecord. The encoders take no record
 * number, so the order of the caller's appends decides which record each value lands in.
 */
#include "storage/record_coding.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

namespace chtets {
namespace {

// RecordOf returns views of this array, which stay valid because it has static storage.
constexpr char kZeroRecord[kRecordSize] = {};

// Little-endian unsigned values at pos; 0 when they would run past record.
uint32_t FixedAt(std::string_view record, size_t pos, size_t width) {
  if (pos + width > record.size()) return 0;
  uint32_t v = 0;
  // Goes from the highest byte down: bytes 34 12 give 0x12 first, then 0x1200 | 0x34 = 0x1234.
  for (size_t i = width; i-- > 0;) v = (v << 8) | static_cast<uint8_t>(record[pos + i]);
  return v;
}

uint16_t Fixed16At(std::string_view record, size_t pos) {
  return static_cast<uint16_t>(FixedAt(record, pos, 2));
}

uint32_t Fixed32At(std::string_view record, size_t pos) { return FixedAt(record, pos, 4); }

// The text whose 2-byte length is at pos, when it fits within max bytes and
// the record; else empty.
std::string TextAt(std::string_view record, size_t pos, size_t max) {
  const size_t n = Fixed16At(record, pos);
  const size_t start = pos + kLengthSize;
  // Both limits matter: in a tagged text pos is 2 and start is 4, so 124 bytes end exactly at 128.
  if (n > max || start + n > record.size()) return {};
  return std::string(record.substr(start, n));
}

// One little-endian number of a record.
struct Field {
  uint32_t value;
  size_t width;
};

// Appends a record holding fields, then tail, then zero filler.
void AppendRecord(std::string& file, std::initializer_list<Field> fields,
                  std::string_view tail = {}) {
  const size_t start = file.size();
  for (const Field& f : fields) {
    for (size_t i = 0; i < f.width; ++i) file += static_cast<char>((f.value >> (8 * i)) & 0xFF);
  }
  file.append(tail);
  // The resize would also cut off contents longer than a record, so callers with a tail must check
  // its length first.
  file.resize(start + kRecordSize, '\0');
}

uint32_t FloatBits(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

}  // namespace

std::string_view RecordOf(std::string_view file, int n) {
  // Must come before the subtraction: n = 0 would turn into a huge unsigned offset.
  if (n < 1) return std::string_view(kZeroRecord, kRecordSize);
  const size_t offset = static_cast<size_t>(n - 1) * kRecordSize;
  // The first test keeps the subtraction from wrapping. In a file of 300 bytes record 3 starts at
  // 256 with 44 bytes left, so it reads as zero.
  if (offset > file.size() || file.size() - offset < kRecordSize) {
    return std::string_view(kZeroRecord, kRecordSize);
  }
  return file.substr(offset, kRecordSize);
}

uint8_t DecodeByte(std::string_view record) { return static_cast<uint8_t>(FixedAt(record, 0, 1)); }

int16_t DecodeInt16(std::string_view record) { return static_cast<int16_t>(Fixed16At(record, 0)); }

float DecodeFloat32(std::string_view record) {
  const uint32_t bits = Fixed32At(record, 0);
  float v;
  // memcpy reinterprets the bits without breaking the aliasing rules; 0x3F800000 becomes 1.0f.
  std::memcpy(&v, &bits, sizeof v);
  return std::isfinite(v) ? v : 0.0f;
}

std::string DecodeText(std::string_view record) { return TextAt(record, 0, kMaxTextLength); }

std::string DecodeTaggedText(std::string_view record) {
  if (Fixed16At(record, 0) != kTagText) return {};
  return TextAt(record, kTagSize, kMaxTaggedTextLength);
}

int16_t DecodeTaggedInt16(std::string_view record) {
  if (Fixed16At(record, 0) != kTagInt16) return 0;
  return static_cast<int16_t>(Fixed16At(record, kTagSize));
}

int32_t DecodeTaggedInt32(std::string_view record) {
  if (Fixed16At(record, 0) != kTagInt32) return 0;
  return static_cast<int32_t>(Fixed32At(record, kTagSize));
}

void AppendByte(std::string& file, uint8_t value) { AppendRecord(file, {{value, 1}}); }

void AppendInt16(std::string& file, int16_t value) {
  // The cast keeps the two's complement bits: -1 is stored as FF FF, and DecodeInt16 casts it back
  // to -1.
  AppendRecord(file, {{static_cast<uint16_t>(value), 2}});
}

void AppendFloat32(std::string& file, float value) { AppendRecord(file, {{FloatBits(value), 4}}); }

void AppendTaggedInt16(std::string& file, int16_t value) {
  AppendRecord(file, {{kTagInt16, kTagSize}, {static_cast<uint16_t>(value), 2}});
}

void AppendTaggedInt32(std::string& file, int32_t value) {
  AppendRecord(file, {{kTagInt32, kTagSize}, {static_cast<uint32_t>(value), 4}});
}

bool AppendText(std::string& file, std::string_view text) {
  if (text.size() > kMaxTextLength) return false;
  AppendRecord(file, {{static_cast<uint32_t>(text.size()), kLengthSize}}, text);
  return true;
}

bool AppendTaggedText(std::string& file, std::string_view text) {
  if (text.size() > kMaxTaggedTextLength) return false;
  AppendRecord(file, {{kTagText, kTagSize}, {static_cast<uint32_t>(text.size()), kLengthSize}},
               text);
  return true;
}

}  // namespace chtets
