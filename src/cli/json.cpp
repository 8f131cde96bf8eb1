/*
 * Appends JSON text to one string as the calls come, with a single flag, need_comma_, in place of
 * a stack of open levels. Values and opening brackets go through Separate, which writes a comma
 * when something precedes them at their level. Nothing checks the nesting, so a wrong order of
 * calls gives wrong text without an error.
 */
#include "cli/json.h"

#include <cmath>
#include <cstdio>

#include "base/cp1251.h"

namespace chtets::cli {

void JsonWriter::Separate() {
  if (need_comma_) out_ += ',';
  need_comma_ = true;
}

JsonWriter& JsonWriter::BeginObject() {
  Separate();
  out_ += '{';
  need_comma_ = false;
  return *this;
}

JsonWriter& JsonWriter::EndObject() {
  out_ += '}';
  need_comma_ = true;
  return *this;
}

JsonWriter& JsonWriter::BeginArray() {
  Separate();
  out_ += '[';
  need_comma_ = false;
  return *this;
}

JsonWriter& JsonWriter::EndArray() {
  out_ += ']';
  need_comma_ = true;
  return *this;
}

// The key is written as a string, then the flag is cleared so that its value gets no comma:
// Key("a").Int(1).Key("b") gives "a":1,"b":.
JsonWriter& JsonWriter::Key(std::string_view key) {
  String(key);
  out_ += ':';
  need_comma_ = false;
  return *this;
}

JsonWriter& JsonWriter::String(std::string_view cp1251) {
  Separate();
  out_ += '"';
  for (char c : Cp1251ToUtf8(cp1251)) {
    auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out_ += '\\';
      out_ += c;
    } else if (c == '\n') {
      out_ += "\\n";
    } else if (c == '\r') {
      out_ += "\\r";
    } else if (c == '\t') {
      out_ += "\\t";
    } else if (u < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", u);
      out_ += buf;
    } else {
      out_ += c;
    }
  }
  out_ += '"';
  return *this;
}

JsonWriter& JsonWriter::Int(int64_t value) {
  Separate();
  out_ += std::to_string(value);
  return *this;
}

JsonWriter& JsonWriter::Float(float value) {
  Separate();
  if (!std::isfinite(value)) {
    out_ += "null";
    return *this;
  }
  char buf[32];
  // Nine significant digits tell any two 32-bit floats apart: 0.1f comes out as 0.100000001.
  std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(value));
  out_ += buf;
  return *this;
}

JsonWriter& JsonWriter::Bool(bool value) {
  Separate();
  out_ += value ? "true" : "false";
  return *this;
}

}  // namespace chtets::cli
