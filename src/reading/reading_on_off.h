#pragma once

#include "reading/reader.h"

namespace chtets {

// Reading switched on and off: every command that starts or stops reading
// goes through here.

// The start command's start: a stale replacement table and a stale text are
// read again; speech begins just after the nearest space, period or line break
// left of the caret (or at the page's start) and SwitchReadingOn runs. With the caret at
// the very end of the page it then runs Jump, so the next tick turns the page;
// otherwise ShowReadingStart, the focus to Text1 (to Check2 when "NoCurs" is
// ticked) and Timer5 started.
void StartReading(Reader& r);

// Reading on from CaretPos of the shown page: Timer2 on with a fresh autosave
// count, reading on (SetReading: Stopped false, Timer1 on), the rest of
// PageText from CaretPos sent through SpeakPageText and PageStartTime noted
// (nothing sent for an empty page), Command2 "Стоп".
void SwitchReadingOn(Reader& r);

// What follows a start on the screen: the caret's line to the top of Text1,
// Timer3 restarted, and Label5 and Label7 for the new start (absolute: the
// hours and minutes left as absolute values).
void ShowReadingStart(Reader& r, bool absolute);

// The start command's stop: HaltAndSilence, CaretPos taken from the caret of
// Text1 (and the caret put there again), the position saved, Text1 focused.
void StopReading(Reader& r);

// Reading off (SetReading: Stopped true, Timer1 off), Timer2 disabled,
// Command2 "Пуск".
void HaltReading(ReaderState& st);

// HaltReading, then the silence request straight to the speech program
// (nothing is focused). While the voice is saying a word of the page, the
// caret goes to that word first.
void HaltAndSilence(Reader& r);

// HaltReading, then the speech program silenced through SpeakPageText (Text1
// takes the focus unless "NoKeep" is ticked).
void HaltAndHush(ReaderState& st);

}  // namespace chtets
