#pragma once

#include <cstdint>
#include <string>

#include "core/text_search.h"
#include "reading/reader.h"

namespace chtets {

// A move of the place by the listener (to a sentence, a chapter): reading
// goes on from the new place, or, while stopped, the place moves and what
// the listener should hear there is said. Every move leaves the place on
// disk as a page turn does.

// The place being heard as an offset in the shown page: the word the voice
// says while reading, otherwise the caret.
int16_t PlaceInPage(const Reader& r);

// The line of the store that offset at of the shown page lies on. Lines
// joined by "NoPeren" count as one.
int32_t LineOfPlace(const ReaderState& st, int16_t at);

// Where offset at of the shown page lies in the line store: its line
// (LineOfPlace) and the character in that line.
TextPlace TextPlaceOf(const ReaderState& st, int16_t at);

// Starts a move: reading, if on, is switched off without silencing the
// voice (what the move sends next replaces the speech). Returns whether
// reading was on.
bool BeginMove(Reader& r);

// The page that begins at line (0 to LineCount), assembled and shown, unless
// the shown page already begins there.
void ShowPageAt(Reader& r, int32_t line);

// Ends a move at offset at of the shown page: the caret and CaretPos there;
// when was_reading, reading on from there, otherwise text (CP1251, may be
// empty) said as speech; then the place saved. message, when not empty, is
// said first as feedback is (not while "Помалкивать" is on).
void EndMove(Reader& r, bool was_reading, int16_t at, const std::string& text,
             const std::string& message = {});

// True when key was the last backward move's key and was pressed less than
// kRepeatSeconds ago, on the page it led to; records this press.
bool RepeatedBackMove(Reader& r, int key);

// Notes where a backward move led, for RepeatedBackMove.
void NoteBackMove(Reader& r, int key, int16_t at, int index = 0);

inline constexpr float kRepeatSeconds = 2.0f;

}  // namespace chtets
