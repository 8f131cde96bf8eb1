#pragma once

#include "core/reader_state.h"

namespace chtets {

// The settings file beside the program.
inline constexpr const char* kSettingsFileName = "Kiv.ini";

// Reads the replacement table, then AppDir + "Kiv.ini" into TextPath,
// PageSize, the coefficients, the history and the options; the built-in
// timings when the file holds no text path; FontSize 10 when it holds 0.
void LoadSettings(ReaderState& st);

// Writes every record of the settings file from the state, in place, unless
// NoSave is on. Writes nothing when the file cannot be opened.
void SaveSettings(ReaderState& st);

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

// Sets the page size and the six coefficients of st to the built-in values.
void DefaultTimings(ReaderState& st);

}  // namespace chtets
