#pragma once

#include <QString>
#include <string>

#include "core/cp1251.h"

namespace chtets {

// CP1251 text to a QString and back, one UTF-16 unit per CP1251 character.
// A character CP1251 lacks becomes its nearest form (NearestCp1251).
inline QString ToQString(const std::string& cp1251) {
  return QString::fromStdU16String(Cp1251ToUtf16(cp1251));
}

inline std::string FromQString(const QString& text) {
  return Utf16ToCp1251(
      std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), text.size()));
}

}  // namespace chtets
