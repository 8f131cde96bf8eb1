/*
 * Keeps the reader's announcements in one table and hands them out in two encodings. The table is
 * written in UTF-8. Phrase answers from a CP1251 copy of it, converted as a whole at the first
 * call and indexed by the Said value; Utf8Phrase searches the table itself and needs no
 * conversion. A changed wording therefore reaches both from a single row.
 */
#include "reading/captions.h"

#include <array>
#include <utility>

#include "base/cp1251.h"

namespace chtets {
namespace {

// Every Said value needs exactly one row. The number of rows sets the size of the converted array,
// so a value added to the enum without a row would leave the last value indexing past its end. The
// order of rows does not matter, as each carries its own value. Leading and trailing spaces are
// part of the texts, because callers join them to numbers and names: "закладка " and 3 give
// "закладка 3", and kFolderKept to kLeftAlone make one sentence around a folder and two versions.
constexpr std::pair<Said, const char*> kPhrases[] = {
    {Said::kEmptySlot, "пусто"},
    {Said::kPage, "страница "},
    {Said::kPageOf, " из "},
    {Said::kTimeLeft, "осталось"},
    {Said::kOn, "включено"},
    {Said::kOff, "выключено"},
    {Said::kNoCursor, "не водить курсор"},
    {Said::kNoKeep, "не возвращать фокус"},
    {Said::kNoSave, "ничего не запоминать"},
    {Said::kNoHyphen, "убрать переносы слов"},
    {Said::kEnToRus, "английские в русские"},
    {Said::kPoetry, "чтение стихов"},
    {Said::kAsWritten, "как написано"},
    {Said::kVoiceStarted, "программа речи запущена"},
    {Said::kVoiceNotStarted, "программа речи не запустилась"},
    {Said::kEncoding, "кодировка "},
    {Said::kNotOpened, " не открылась: "},
    {Said::kNoSuchFile, "нет такого файла"},
    {Said::kUnreadable, "файл не читается"},
    {Said::kNoName, "нет имени файла"},
    {Said::kPositionSaved, "место и установки записаны"},
    {Said::kReloaded, "текст перечитан"},
    {Said::kNotReloaded, "текст не перечитан: файл не читается"},
    {Said::kTextInEditor, "текст открыт в редакторе"},
    {Said::kTableInEditor, "замены открыты в редакторе"},
    {Said::kNoEditor, "редактор не открылся"},
    {Said::kSleepIn, "сон через "},
    {Said::kMinutes, " минут"},
    {Said::kSleepOff, "сон выключен"},
    {Said::kSleepStopped, "время сна, чтение остановлено"},
    {Said::kSpeed, "скорость "},
    {Said::kSpeedNotOurs, "скорость задаёт сама программа речи"},
    {Said::kVoiceSilent, "голос молчит, чтение остановлено"},
    {Said::kVoiceNotOurs, "голос выбирается в настройках программы речи"},
    {Said::kVoiceChosen, "голос "},
    {Said::kVoiceDefault, "по умолчанию"},
    {Said::kOpenDialog, "открыть книгу. "},
    {Said::kFolder, "папка "},
    {Said::kBooks, "книг: "},
    {Said::kHistory, "прошлые книги"},
    {Said::kNewName, "имя файла"},
    {Said::kDrive, "диск "},
    {Said::kNoChapters, "в книге нет глав"},
    {Said::kLastChapter, "это последняя глава"},
    {Said::kBookStart, "начало книги"},
    {Said::kBookEnd, "конец книги"},
    {Said::kBookmark, "закладка "},
    {Said::kBookmarkRemoved, " удалена"},
    {Said::kNoBookmarks, "закладок нет"},
    {Said::kBookmarkPastEnd, "закладка за концом книги"},
    {Said::kBookmarksNotSaved, "закладки не записаны: нет места на диске или нет права записи"},
    {Said::kBookmarksList, "закладки"},
    {Said::kChaptersList, "главы"},
    {Said::kChapterWord, "глава "},
    {Said::kHelpMain,
     "Enter: читать или остановить. Control и стрелки: по предложениям. "
     "Control и Page Down, Page Up: по страницам. Alt и Page Down, Page Up: по главам. "
     "B: закладка. K: закладки. H: главы. I: где я. T: время книги. N: открыть книгу. "
     "F2 до F7: переключатели. F8: сон. F9, F10: скорость. Пробел: чёрный экран."},
    {Said::kHelpBookmarks,
     "Стрелки: по закладкам. Enter: перейти. Delete: удалить. Escape: закрыть."},
    {Said::kHelpChapters, "Стрелки или первые буквы: по главам. Enter: перейти. Escape: закрыть."},
    {Said::kSearch, "поиск"},
    {Said::kNotFound, "не найдено"},
    {Said::kNothingToFind, "нечего искать"},
    {Said::kFromStart, "поиск с начала книги"},
    {Said::kGoToBox, "перейти: доля в процентах или время, например 1:30"},
    {Said::kNotAPlace, "не понял, нужна доля от 0 до 100 или время часы:минуты"},
    {Said::kPastTheEnd, "книга короче, её время"},
    {Said::kHelpBox, "Введите текст. Enter: выполнить. Escape: закрыть."},
    {Said::kSleepToChapterEnd, "сон до конца главы"},
    {Said::kHelpOpenDialog,
     "Стрелки и первые буквы: по списку. Enter: открыть книгу или войти в папку. "
     "Tab: книги, папки, диск, прошлые книги. Delete в прошлых: убрать. Escape: закрыть."},
    {Said::kBookDamaged, "книга повреждена"},
    {Said::kAtLine, ", строка "},
    {Said::kBookPartMissing, "нет части книги"},
    {Said::kBookProtected, "книга защищена"},
    {Said::kBookTooLarge, "книга слишком велика"},
    {Said::kBookEncoding, "неизвестная кодировка книги"},
    {Said::kNoBookInside, "в архиве нет книги"},
    {Said::kPlaceNotSaved, "место не записано: "},
    {Said::kSettingsUnsaved, "установки не записаны: "},
    {Said::kNeitherSaved, "место и установки не записаны: "},
    {Said::kNoRoom, "нет места на диске"},
    {Said::kNoRight, "нет права записи"},
    {Said::kLinked, "файл — ссылка на другой файл"},
    {Said::kNotAFile, "на месте файла не файл"},
    {Said::kWriteFault, "ошибка записи"},
    {Said::kSettingsDialog, "настройки чтения. "},
    {Said::kSettingsTaken, "настройки приняты"},
    {Said::kSettingsKept, "настройки не изменены"},
    {Said::kNotANumber, "не число: "},
    {Said::kDefaultsShown, "показаны значения по умолчанию, Enter примет их"},
    {Said::kHelpSettings,
     "Tab: по полям. Введите число. Пробел: переключатель. Enter: принять. "
     "Escape: закрыть без изменений."},
    {Said::kReady, "Чтец. "},
    {Said::kNoHomeFolder, "Не найдена домашняя папка пользователя."},
    {Said::kFolderNotMade, "Не удалось создать папку "},
    {Said::kFolderIs, "Папка "},
    {Said::kOfAnotherUser, " принадлежит другому пользователю."},
    {Said::kFolderKept, "Папку "},
    {Said::kByNewer, " ведёт более новая версия Чтеца ("},
    {Said::kThisVersion, "); эта версия ("},
    {Said::kLeftAlone, ") её не трогает."},
    {Said::kFolderInto, "В папку "},
    {Said::kCannotWrite, " нельзя записать."},
    {Said::kSessionNotKept, " Настройки этого сеанса не сохранятся."},
    {Said::kNoFileNamed, "Нет файла "},
    {Said::kReinstall, ": переустановите Чтеца."},
};

// Builds the CP1251 copy, placing each text at the index of its Said value and not at its row
// number. This relies on the enum counting up from 0 without gaps, so a value given an explicit
// number in captions.h could fall outside the array. If two rows had the same value, the later one
// would win here, while Utf8Phrase would return the earlier.
std::array<std::string, std::size(kPhrases)> Converted() {
  std::array<std::string, std::size(kPhrases)> texts;
  for (const auto& [which, utf8] : kPhrases) texts[static_cast<size_t>(which)] = Utf8ToCp1251(utf8);
  return texts;
}

}  // namespace

// The reference stays good until the static texts are destroyed at program exit, so callers may
// keep it or append it without a copy.
const std::string& Phrase(Said which) {
  // Initialised once, at the first call, even if several threads arrive together; later calls only
  // index the array.
  static const auto texts = Converted();
  return texts[static_cast<size_t>(which)];
}

// Goes through the rows one by one and returns a new string, which is cheap enough for the rare
// message box or error line. A value without a row gives an empty string.
std::string Utf8Phrase(Said which) {
  for (const auto& [said, utf8] : kPhrases) {
    if (said == which) return utf8;
  }
  return {};
}

}  // namespace chtets
