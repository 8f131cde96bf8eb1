#pragma once

#include "reading/reader.h"

namespace chtets {

// The start/stop command (Command2, and Enter): stops reading when it is on
// (Stopped false) and starts it otherwise.
//
// Stop: Timer1 and Timer2 off, "Пуск", the speech program silenced, CaretPos
// taken from the caret of Text1, the position saved, Text1 focused.
// Start: a stale replacement table and a stale text are read again first;
// speech begins just after the nearest space or period left of the caret (or
// at the page's start), Timer1 and Timer2 on, "Стоп", Label5 and Label7
// refreshed, Timer3 and Timer5 restarted. With the caret at the very end of
// the page it runs Jump, so the next tick turns the page.
void StartStop(Reader& r);

// One tick of Timer1 (every ReadingTickMs while reading). Turns the page once the
// time since PageStartTime (across midnight too) passes PageSeconds, unless
// the voice is saying the page over the link and reporting on it, speaking,
// then showing, then saving the next page; at the end of the text it puts
// the caret at the end and deletes the text's position file unless "NoSave" is ticked. Then
// writes Label1 (seconds left) and moves the caret to CaretMark unless
// "NoCurs" is ticked, or the voice reports the words it says. A tick that
// turns no page allocates nothing and touches no file.
void ReadingTick(Reader& r);

// Timer1's interval while reading, and the one it can take (a quarter
// second) while the voice reports the words it says: a tick then only counts
// Label1 down and watches for a voice gone silent, and waking twenty times a
// second for it would cost more than all else the reading does.
inline constexpr int kReadingTickMs = 50;
inline constexpr int kFollowingTickMs = 250;

// The interval Timer1 needs from now on.
int ReadingTickMs(const Reader& r);

// The voice has said the shown page to its end: while reading, the next page
// is spoken, shown and saved at once, as a tick past the estimate would.
void VoiceFinished(Reader& r);

// One tick of Timer2 (every 60 s). While reading, every 30th tick saves
// the position (TextPath, PageLine, and CaretPos or the word being said).
void AutosaveTick(Reader& r);

}  // namespace chtets
