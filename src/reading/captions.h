#pragma once

#include <string>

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
// "Настройки не сохранены: нет места на диске или нет права записи."
inline constexpr const char* kSettingsNotSaved =
    "\xCD\xE0\xF1\xF2\xF0\xEE\xE9\xEA\xE8 \xED\xE5 \xF1\xEE\xF5\xF0\xE0\xED\xE5\xED\xFB: "
    "\xED\xE5\xF2 \xEC\xE5\xF1\xF2\xE0 \xED\xE0 \xE4\xE8\xF1\xEA\xE5 \xE8\xEB\xE8 "
    "\xED\xE5\xF2 \xEF\xF0\xE0\xE2\xE0 \xE7\xE0\xEF\xE8\xF1\xE8.";

// What the reader tells a listener about its own doings, beside the key map's
// announcements: one table, so that every window and command says a thing
// the same way. Phrase gives the CP1251 text.
enum class Said {
  kEmptySlot,  // "пусто", a history key on an empty entry
  kPage,       // "страница "
  kPageOf,     // " из "
  kTimeLeft,   // "осталось"
  kOn,         // "включено"
  kOff,        // "выключено"
  kNoCursor,   // the switches, by what they do
  kNoKeep,
  kNoSave,
  kNoHyphen,
  kEnToRus,
  kPoetry,
  kAsWritten,  // "как написано", the reading rules off
  kVoiceStarted,  // the speech program
  kVoiceNotStarted,
  kEncoding,    // "кодировка "
  kNotOpened,   // "не открылась: "
  kNoSuchFile,  // why a text did not open
  kUnreadable,
  kNoName,
  kPositionSaved,
  kReloaded,
  kNotReloaded,
  kTextInEditor,
  kTableInEditor,
  kNoEditor,
  kSleepIn,  // "сон через "
  kMinutes,  // " минут"
  kSleepOff,
  kSleepStopped,
  kSpeed,  // "скорость "
  kSpeedNotOurs,
  kVoiceSilent,  // nothing says the page: reading stopped
  kVoiceNotOurs,  // V: the voice is the speech program's to choose
  kVoiceChosen,   // "голос "
  kVoiceDefault,  // the default voice, by name
  kOpenDialog,  // the open dialog
  kFolder,      // "папка "
  kBooks,       // "книг: "
  kHistory,     // "прошлые"
  kNewName,     // the name box
  kDrive,       // "диск "
  kNoChapters,    // the moves through a book
  kLastChapter,
  kBookStart,
  kBookEnd,
  kBookmark,  // "закладка "
  kBookmarkRemoved,
  kNoBookmarks,
  kBookmarkPastEnd,
  kBookmarksNotSaved,
  kBookmarksList,
  kChaptersList,
  kChapterWord,  // "глава "
  kHelpMain,     // what F1 says in each window
  kHelpBookmarks,
  kHelpChapters,
  kSearch,       // "поиск", the search box
  kNotFound,
  kNothingToFind,
  kFromStart,
  kGoToBox,      // the box of G
  kNotAPlace,
  kPastTheEnd,
  kHelpBox,
  kSleepToChapterEnd,
  kHelpOpenDialog,
  kBookDamaged,      // what was wrong with a book (BookProblem)
  kAtLine,           // ", строка "
  kBookPartMissing,
  kBookProtected,
  kBookTooLarge,
  kBookEncoding,
  kNoBookInside,
  kPlaceNotSaved,     // a save that failed: what, then why
  kSettingsUnsaved,
  kNeitherSaved,
  kNoRoom,
  kNoRight,
  kLinked,
  kNotAFile,
  kWriteFault,
  kSettingsDialog,  // the reading settings dialog
  kSettingsTaken,
  kSettingsKept,
  kNotANumber,  // "не число: ", then the field
  kDefaultsShown,
  kHelpSettings,
  kReady,  // "Чтец. ", the program ready, before the book and the page
  // Why the program folder of this user cannot keep the files, each around
  // the folder's name or the versions.
  kNoHomeFolder,
  kFolderNotMade,    // "Не удалось создать папку ", the folder, "."
  kFolderIs,         // "Папка ", the folder, kOfAnotherUser
  kOfAnotherUser,
  kFolderKept,       // "Папку ", the folder, kByNewer, its version,
  kByNewer,          // kThisVersion, this version, kLeftAlone
  kThisVersion,
  kLeftAlone,
  kFolderInto,       // "В папку ", the folder, kCannotWrite
  kCannotWrite,
  kSessionNotKept,   // after one of those
  kNoFileNamed,      // "Нет файла ", the files missing, kReinstall
  kReinstall,
};

const std::string& Phrase(Said which);

// The same text in UTF-8, for what is shown or printed outside the reader's
// own windows (a message box, standard error).
std::string Utf8Phrase(Said which);

}  // namespace chtets
