#pragma once

#include <QString>
#include <string>

#include "base/cp1251.h"
#include "base/file_names.h"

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

// A reader path or name to a QString with the file's own characters, and a
// name typed or shown back to a reader path, every character kept (see
// file_names.h).
inline QString PathToQString(const std::string& path) {
  return QString::fromStdString(NativeName(path));
}

inline std::string PathFromQString(const QString& text) { return ReaderPath(text.toStdString()); }

}  // namespace chtets
