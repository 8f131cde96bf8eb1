#pragma once

#include "core/reader_state.h"

namespace chtets {

// Whether reading is on is one fact: Stopped is false exactly while the
// reading clock (Timer1) runs. SetReading changes both together and nothing
// else changes either; everyone who needs the fact asks ReadingOn.
inline bool ReadingOn(const ReaderState& st) { return st.Stopped == kFalse; }

// Stopped := !on and Timer1 enabled to match (restarting its period when
// on). Requires st.MainForm.
void SetReading(ReaderState& st, bool on);

}  // namespace chtets
