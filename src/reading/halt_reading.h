#pragma once

#include <cstdint>

#include "core/main_form.h"
#include "core/reader_state.h"

namespace chtets {

// Within the reading commands.

// Reading off: Stopped true, Timer1 and Timer2 disabled, Command2 "Пуск".
void HaltReading(ReaderState& st);

// HaltReading, then the speech program silenced through SpeakPageText (Text1
// takes the focus unless "NoKeep" is ticked).
void HaltAndHush(ReaderState& st);

// The caret to the end of Text1 and back to pos, which scrolls the text box
// so that the caret's line is the top line in view.
void CaretLineToTop(MainForm& form, int32_t pos);

}  // namespace chtets
