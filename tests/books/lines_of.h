#pragma once

#include <string>
#include <vector>

#include "base/cp1251.h"

namespace chtets::testing {

// The CR LF lines of a book's text, in UTF-8.
inline std::vector<std::string> Utf8Lines(const std::string& cp1251) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = cp1251.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(Cp1251ToUtf8(cp1251.substr(start, end - start)));
  }
  if (start < cp1251.size()) lines.push_back(Cp1251ToUtf8(cp1251.substr(start)));
  return lines;
}

// The paragraphs as the reader keeps them: in CP1251 and back, so that
// characters it lacks take their nearest form.
inline std::string AsRead(const std::string& utf8) { return Cp1251ToUtf8(Utf8ToCp1251(utf8)); }

}  // namespace chtets::testing
