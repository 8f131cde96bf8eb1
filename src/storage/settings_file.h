#pragma once

#include <string_view>

#include "base/file_system.h"
#include "core/reader_state.h"

namespace chtets {

// The settings file beside the program. Names match without regard to case,
// so "kiv.ini" is the same file; a missing one is made under this name.
inline constexpr const char* kSettingsFileName = "Kiv.ini";

// The font size of a settings file that holds none.
inline constexpr uint8_t kDefaultFontSize = 10;

// Reads AppDir + "Kiv.ini" into TextPath, PageSize, the coefficients, the
// history and the options; the built-in timings when the file holds no text
// path; FontSize 10 when it holds 0.
// A missing file is not created (a first start on a full disk would leave an
// empty one). A file that cannot be read at all (a
// folder where it should be, a folder without rights) reads as an empty one:
// the values of a first start.
void LoadSettings(ReaderState& st);

// Takes the settings from file, the bytes of a settings file, as LoadSettings
// does: every field of the record table, the built-in timings when it holds
// no text path, FontSize 10 for 0. Records the file lacks read as zero, and
// so do damaged ones (a wrong tag, a length past its record, a NaN). A flag
// other than 0 reads as true (-1); a check box value other than 1 as 0.
void DecodeSettings(std::string_view file, ReaderState& st);

// Writes every record of the settings file from the state, unless NoSave is
// on, into the file LoadSettings reads (should a folder hold both spellings,
// that one). The file is created when missing and written at the size of its
// records: bytes a larger file holds past the last record are not kept. A
// save that cannot be completed (a full disk, a read-only folder, a link)
// leaves the file as it was and gives the errno of why; ok when the file was
// written, or NoSave is on.
//
// A path longer than its record holds is never cut: a TextPath that does not
// fit is stored as the default text's path (so the next start keeps the
// timings and opens a text that is there), or as no path when that does not
// fit either; a History entry that does not fit is stored as a free slot.
FileStatus SaveSettings(ReaderState& st);

// The built-in page size and timing coefficients, as the exact decimal
// values the settings dialog shows.
struct DefaultTimingValues {
  double SecPerLetter = 0.0328;
  double SecPerDigit = 0.25;
  double SecPerPunct = 0.1595;
  int16_t PageSize = 4000;
  double PageMul = 1.034;
  double PageAdd = 0.5;
  double SecPerSpace = 0.0087;
};

// Sets the page size and the six coefficients of st to the built-in values,
// each the float nearest to its decimal value.
void DefaultTimings(ReaderState& st);

}  // namespace chtets
