#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace chtets::cli {

// Builds one JSON text. Keys and string values are CP1251 and come out as
// UTF-8; floats are written so that they read back as the same 32-bit value.
// The caller keeps the nesting right: Begin/End pairs, Key before each member.
class JsonWriter {
 public:
  JsonWriter& BeginObject();
  JsonWriter& EndObject();
  JsonWriter& BeginArray();
  JsonWriter& EndArray();
  JsonWriter& Key(std::string_view key);
  JsonWriter& String(std::string_view cp1251);
  JsonWriter& Int(int64_t value);
  JsonWriter& Float(float value);  // null when not finite
  JsonWriter& Bool(bool value);

  const std::string& text() const { return out_; }

 private:
  void Separate();

  std::string out_;
  bool need_comma_ = false;
};

}  // namespace chtets::cli
