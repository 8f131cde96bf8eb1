#pragma once

#include "core/main_form.h"
#include "core/reader_state.h"

namespace chtets {

// The speech program that ships beside the reader, started as
// AppDir + "chtets-voice" (ProgramsDir where it is set) with the argument "-o".
inline constexpr const char* kSpeechProgramName = "chtets-voice";
inline constexpr const char* kSpeechProgramArg = "-o";

// Starts the speech program through st.Starter; false when it did not start.
bool StartSpeechProgram(ReaderState& st, WindowState state, bool take_focus);

}  // namespace chtets
