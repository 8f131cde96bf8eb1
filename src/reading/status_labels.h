#pragma once

#include "core/reader_state.h"

namespace chtets {

// Label5 := the time left in the text, " " + H + " час" + " " + M + " мин",
// H and M written with a leading space when not negative. With absolute, H and
// M are taken as absolute values.
void ShowTimeLeft(ReaderState& st, bool absolute);

// Label7 := the share read, PercentReadCaption.
void ShowPercentRead(ReaderState& st);

// The labels after a start of reading: the time left when the page moved
// CurLine past PageLine, "КОНЕЦ" when the text has ended, and the share read.
void ShowStartLabels(ReaderState& st, bool absolute);

}  // namespace chtets
