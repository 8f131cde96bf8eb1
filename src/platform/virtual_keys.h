#pragma once

#include <QKeyEvent>

namespace chtets {

// A key as the reader's key handlers know it: the Windows virtual-key code
// and the modifier set (1 Shift, 2 Ctrl, 4 Alt, added together).
struct VirtualKey {
  int code = 0;  // 0 for a key that has no code here
  int modifiers = 0;
  bool auto_repeat = false;  // a press a held key repeats
};

// The virtual key of a Qt key. A Latin letter or a digit of the main
// keyboard is its own code. When Qt reports another character for a key of
// the letter and digit block (a Cyrillic letter, '!' for Shift+1), the key's
// X11 keycode (scan_code; 0 when unknown) names it by its place, as a Windows
// keyboard does under a Cyrillic layout. The numeric keypad gives its own codes (+ 107, - 109,
// digits 96-105).
VirtualKey ToVirtualKey(int qt_key, Qt::KeyboardModifiers modifiers, quint32 scan_code);
VirtualKey ToVirtualKey(const QKeyEvent& event);

}  // namespace chtets
