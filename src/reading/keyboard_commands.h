#pragma once

#include "reading/reader.h"

namespace chtets {

// Key codes are Windows virtual-key codes; modifiers are the sum of these.
inline constexpr int kShift = 1;
inline constexpr int kCtrl = 2;
inline constexpr int kAlt = 4;

inline constexpr int kKeyEnter = 13;
inline constexpr int kKeyShift = 16;  // the modifier keys pressed alone
inline constexpr int kKeyCtrl = 17;
inline constexpr int kKeyAlt = 18;
inline constexpr int kKeyEsc = 27;
inline constexpr int kKeySpace = 32;
inline constexpr int kKeyPageUp = 33;
inline constexpr int kKeyPageDown = 34;
inline constexpr int kKeyEnd = 35;
inline constexpr int kKeyHome = 36;
inline constexpr int kKeyLeft = 37;
inline constexpr int kKeyUp = 38;
inline constexpr int kKeyRight = 39;
inline constexpr int kKeyDown = 40;
inline constexpr int kKeyInsert = 45;
inline constexpr int kKey0 = 48;  // main keyboard; 49..57 are 1..9
inline constexpr int kKeyN = 78;
inline constexpr int kKeyO = 79;
inline constexpr int kKeyS = 83;
inline constexpr int kKeyT = 84;
inline constexpr int kKeyV = 86;
inline constexpr int kKeyAdd = 107;       // + on the numeric keypad
inline constexpr int kKeySubtract = 109;  // - on the numeric keypad

// Key-down handler of the main window: sees every key before the focused
// control and never consumes it. Records WinTop and WinLeft from the window
// first, then runs the command of the key map:
//   0 (any): the shown text's name (Label2) + ". Загружено." is spoken.
//   1..9: history entry k's name is spoken; with Ctrl, + ". Загружено.", and
//         the entry is opened as the open dialog opens a text (reading stopped
//         and the position of the text left saved first); an empty entry is
//         only announced. Other modifiers: nothing.
//   N, T, O, S (any): NewText, the time-of-text window, Servis, Halvo.
//   Alt+arrows: the window moves 100 twips.  Ctrl+numpad +/-: F+ and F-.
//   Shift+Insert, Ctrl+V: From Clip.  Esc, Space (any): black screen off,
//   on/off.  Ctrl+Enter: Jump; Enter otherwise: start/stop.
//   Ctrl+Home, Ctrl+End while stopped: to the start, near the end.
//   PageUp, PageDown (any): CaretMark := the caret; with Ctrl also page back,
//   page forward.
// Beside the key map, the listener's keys (listener_keys.h) come first, and
// the listener hears (unless Quiet): where a page move left the page, that
// an entry is empty ("пусто" in place of the empty name), whether S started
// the speech program, and why a Ctrl+digit text did not open. repeated marks
// a held key's auto-repeat. Any key but Shift, Ctrl or Alt alone first drops
// the ReadyPhrase that waits to be said (DropReady): the listener has moved on.
void OnKeyDown(Reader& r, int key, int modifiers, bool repeated = false);

// Key-up handler of the main window: the page turn at the edge of Text1
// (OnPageKeyUp), and where it left the page said. The release of a PageUp or
// PageDown whose press with Ctrl already turned the page only takes
// CaretMark from the caret: one press, one page.
void OnKeyUp(Reader& r, int key);

// Click on Text1 (after the caret moved): while stopped, CaretPos := caret.
void OnText1Click(Reader& r);

// Double click on Text1: while stopped, " " + the selected word (trimmed of
// spaces) goes to the clipboard and the replacement file opens in the editor
// ("Zamena").
void OnText1DoubleClick(Reader& r);

// Key-down on Text1 while it has the focus: Ctrl+Up puts the caret at 1,
// Ctrl+Down at the end of the text.
void OnText1KeyDown(Reader& r, int key, int modifiers);

}  // namespace chtets
