#pragma once

#include <string>

#include "base/file_system.h"
#include "reading/reader.h"

namespace chtets {

// SaveSettings and SaveReaderOptions, for the commands that save them (shut-down, "Save Pos",
// opening a text). The first save of a run that cannot be completed (a full
// disk, a folder without write rights) is told to the listener through the
// speech program; later ones are not, so that a disk that stays full does not
// interrupt every book opened. The file stays as it was in either case.
void SaveSettingsOrTell(Reader& r);

// Saves Kiv.ini and the reader's own chtets.ini beside it; the first failure
// with its cause, ok when both were saved (or NoSave is on).
FileStatus SaveAllSettings(ReaderState& st);

// What the listener hears of a save of the place and the settings: empty
// when both were saved (or had nothing to save), else which could not be
// saved and why ("место не записано: нет места на диске").
std::string SaveFailure(FileStatus place, FileStatus settings);

// Tells the listener of a save that failed, the first time this run that a
// save of its kind (the place while reading, or closing) fails; later ones
// are not told, so that a disk that stays full does not interrupt every page.
void TellSaveFailureOnce(Reader& r, FileStatus place, FileStatus settings);

}  // namespace chtets
