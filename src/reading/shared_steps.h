#pragma once

#include <cstdint>
#include <string>

#include "core/main_form.h"
#include "core/reader_state.h"
#include "reading/reader.h"

namespace chtets {

// Steps several reading commands share.

// CaretPos := the caret of Text1. False, CaretPos unchanged, when the caret
// lies beyond what a 16-bit position holds.
bool TakeCaretPos(ReaderState& st);

// CaretMark := the caret of Text1, unless it lies beyond 16 bits.
void TakeCaretMark(Reader& r);

// The start of the word at caret in page, where speech begins: just after
// the nearest space, period or line break to its left, or 0, the page's
// start.
int16_t WordStart(const std::string& page, int16_t caret);

// The caret to the end of Text1 and back to pos, which scrolls the text box
// so that the caret's line is the top line in view.
void CaretLineToTop(MainForm& form, int32_t pos);

}  // namespace chtets
