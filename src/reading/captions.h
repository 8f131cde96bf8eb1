#pragma once

namespace chtets {

// Texts the reading commands show or speak, in CP1251.
inline constexpr const char* kStartCaption = "\xcf\xf3\xf1\xea";    // "Пуск", while stopped
inline constexpr const char* kStopCaption = "\xd1\xf2\xee\xef";     // "Стоп", while reading
inline constexpr const char* kSecondsSuffix = "\x20\xf1\xe5\xea";   // " сек"
inline constexpr const char* kEndCaption = "\xca\xce\xcd\xc5\xd6";  // "КОНЕЦ"
// "Чтение ClipBoard", the name shown while the clipboard is read.
inline constexpr const char* kClipboardTextName =
    "\xd7\xf2\xe5\xed\xe8\xe5"
    " ClipBoard";
// ". Загружено.", appended to a text's name when it is announced.
inline constexpr const char* kLoadedSuffix = ". \xc7\xe0\xe3\xf0\xf3\xe6\xe5\xed\xee.";

}  // namespace chtets
