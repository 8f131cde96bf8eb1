#pragma once

#include <string>

#include "reading/reader.h"

namespace chtets {

// The main window's own switches and buttons. Failing steps are skipped.

// Check1 "NoSave" clicked: NoSave := ticked; Text1 focused.
void OnNoSaveClick(Reader& r);
// Check2 "NoCurs" clicked: NoCursor := the box's value; Text1 focused when
// the box is clear (a ticked box keeps the focus).
void OnNoCursClick(Reader& r);
// Check3 "NoKeep" clicked: Text1 focused.
void OnNoKeepClick(Reader& r);

// "F+" (Command16) and "F-" (Command20): FontSize one point up or down within
// 8 to 20; the font of Text1 set to it, Text1 focused.
void FontUp(Reader& r);
void FontDown(Reader& r);

// "Save Pos" (Command8): CaretPos from the caret, then the position file and
// the settings file written even while "NoSave" is on (NoSave is put back
// afterwards); Text1 focused. Returns what the listener is to hear of a save
// that failed (SaveFailure), empty when both were saved.
std::string SavePos(Reader& r);

// Leaving the shown text: while reading, the caret goes back to CaretMark,
// reading stops, the speech program is silenced and the position saved; then
// CaretPos := the caret and the position is saved again.
void LeaveText(Reader& r);

// "NewText" (Command9): LeaveText, then the main window disabled and the open
// dialog shown (r.windows).
void NewText(Reader& r);

// "Servis" (Command10): reading stopped and the speech program silenced
// (nothing saved), CaretPos from the caret, then the main window disabled
// and the reading settings dialog shown (r.windows).
void Servis(Reader& r);

// "ReLoad" (Command17, and the R key): while reading, reading stops first as
// the start/stop command stops it (at the word heard, the position saved);
// then the text is read again (ReLoad). False when it could not be read.
bool ReloadText(Reader& r);

// "EditText" (Command6): TextStale := true and the text file opened in the
// desktop's editor, the starter given its native (UTF-8) path as one
// argument whatever the name holds, so the next start reads it again. The
// main window stays usable when no editor opens. False when none opened.
bool EditText(Reader& r);

// "Zamena" (Command13): ReplacementsStale := true and AppDir + "Zamena.txt"
// opened in the editor, so the next start reads the table again. False when
// no editor opened.
bool Zamena(Reader& r);

// "Halvo" (Command7): the speech program started minimised without the
// focus; then the link with it tried at once, the main window focused and
// restored. Ends silently when the program does not start, returning false.
bool Halvo(Reader& r);

}  // namespace chtets
