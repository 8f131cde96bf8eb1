#pragma once

#include "reading/reader.h"

namespace chtets {

// SaveSettings and SaveReaderOptions, for the commands that save them (shut-down, "Save Pos",
// opening a text). The first save of a run that cannot be completed (a full
// disk, a folder without write rights) is told to the listener through the
// speech program; later ones are not, so that a disk that stays full does not
// interrupt every book opened. The file stays as it was in either case.
void SaveSettingsOrTell(Reader& r);

}  // namespace chtets
