#pragma once

#include "reading/reader.h"

namespace chtets {

// Keys beside the key map, for what otherwise needs the mouse or the eyes.
// Each acts only without modifiers and once per press (a held key's
// auto-repeat does nothing more), and says what it did:
//   I        where the listener is: the text, the page, the share read and
//            the time left
//   F2..F7   the switches NoCurs, NoKeep, NoSave, NoPeren, Стихи, En->Rus
//   P        Save Pos          R  ReLoad
//   E        EditText          Z  Zamena
//   D        the code page of the text (as a click on Label6)
//   F8       the sleep timer: 15, 30, 60 minutes, off
//   F9, F10  the voice slower, faster
//   V        the voice menu (OpenVoiceMenu)
//   B        a bookmark here   K  the list of bookmarks
//   H        the list of chapters
//   F        the search box       G  the box of a share or time to go to
//   F1       the keys of the main window, said
//   F11      "Как написано": the reading rules off or on
inline constexpr int kKeyB = 66;
inline constexpr int kKeyD = 68;
inline constexpr int kKeyE = 69;
inline constexpr int kKeyF = 70;
inline constexpr int kKeyG = 71;
inline constexpr int kKeyH = 72;
inline constexpr int kKeyI = 73;
inline constexpr int kKeyK = 75;
inline constexpr int kKeyP = 80;
inline constexpr int kKeyR = 82;
inline constexpr int kKeyZ = 90;
inline constexpr int kKeyF1 = 112;  // F2 is 113, and so on

// Runs the command of key; false when key is none of these keys (or is
// held with a modifier), so the key map may have it.
bool OnListenerKey(Reader& r, int key, int modifiers, bool repeated);

}  // namespace chtets
