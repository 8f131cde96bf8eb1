#include "reading/captions.h"

#include <array>
#include <utility>

#include "base/cp1251.h"

namespace chtets {
namespace {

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
    {Said::kVoiceNotOurs, "голос выбирается в настройках программы речи"},
    {Said::kVoiceChosen, "голос "},
    {Said::kVoiceDefault, "по умолчанию"},
    {Said::kOpenDialog, "открыть книгу. "},
    {Said::kFolder, "папка "},
    {Said::kBooks, "книг: "},
    {Said::kHistory, "прошлые книги"},
    {Said::kNewName, "имя файла"},
    {Said::kDrive, "диск "},
};

std::array<std::string, std::size(kPhrases)> Converted() {
  std::array<std::string, std::size(kPhrases)> texts;
  for (const auto& [which, utf8] : kPhrases) texts[static_cast<size_t>(which)] = Utf8ToCp1251(utf8);
  return texts;
}

}  // namespace

const std::string& Phrase(Said which) {
  static const auto texts = Converted();
  return texts[static_cast<size_t>(which)];
}

}  // namespace chtets
