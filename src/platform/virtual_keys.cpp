/*
 * Turns a Qt key press into a Windows virtual-key code and a modifier set. The event overload
 * passes key, modifiers and native scan code to the other overload, then adds the repeat flag.
 * CodeOf picks the code by trying keypad tables, named keys, function keys, plain letters and
 * digits, and last the key's place on the keyboard. The order matters, because one Qt key can mean
 * different codes on the keypad and on the main keyboard.
 */
#include "platform/virtual_keys.h"

#include <array>
#include <utility>

namespace chtets {
namespace {

// Qt reports Shift+Tab as Key_Backtab, so it shares code 9 with Tab; Shift itself still shows in
// the modifiers.
constexpr std::pair<int, int> kNamedKeys[] = {
    {Qt::Key_Backspace, 8}, {Qt::Key_Tab, 9},       {Qt::Key_Backtab, 9},
    {Qt::Key_Return, 13},   {Qt::Key_Enter, 13},    {Qt::Key_Shift, 16},
    {Qt::Key_Control, 17},  {Qt::Key_Alt, 18},      {Qt::Key_Pause, 19},
    {Qt::Key_CapsLock, 20}, {Qt::Key_Escape, 27},   {Qt::Key_Space, 32},
    {Qt::Key_PageUp, 33},   {Qt::Key_PageDown, 34}, {Qt::Key_End, 35},
    {Qt::Key_Home, 36},     {Qt::Key_Left, 37},     {Qt::Key_Up, 38},
    {Qt::Key_Right, 39},    {Qt::Key_Down, 40},     {Qt::Key_Insert, 45},
    {Qt::Key_Delete, 46},   {Qt::Key_NumLock, 144}, {Qt::Key_ScrollLock, 145},
};

constexpr std::pair<int, int> kKeypadKeys[] = {
    {Qt::Key_Asterisk, 106}, {Qt::Key_Plus, 107},  {Qt::Key_Minus, 109},
    {Qt::Key_Period, 110},   {Qt::Key_Comma, 110}, {Qt::Key_Slash, 111},
};

// X11 keycodes (evdev and xfree86 agree on these) of the main keyboard's
// digits and letters, from keycode 10 on; 0 where a keycode is neither.
constexpr std::array<char, 49> kKeycodePlaces = {
    '1', '2', '3', '4', '5', '6', '7', '8', '9', '0', 0, 0, 0, 0,  // 10-23
    'Q', 'W', 'E', 'R', 'T', 'Y', 'U', 'I', 'O', 'P', 0, 0, 0, 0,  // 24-37
    'A', 'S', 'D', 'F', 'G', 'H', 'J', 'K', 'L', 0,   0, 0, 0, 0,  // 38-51
    'Z', 'X', 'C', 'V', 'B', 'N', 'M',                             // 52-58
};
constexpr quint32 kFirstPlacedKeycode = 10;

// 0 can mean "not found" because neither table holds a code 0.
int Lookup(const std::pair<int, int>* begin, const std::pair<int, int>* end, int key) {
  for (auto* p = begin; p != end; ++p) {
    if (p->first == key) return p->second;
  }
  return 0;
}

int CodeOf(int qt_key, bool keypad, quint32 scan_code) {
  if (keypad) {
    if (qt_key >= Qt::Key_0 && qt_key <= Qt::Key_9) return 96 + (qt_key - Qt::Key_0);
    if (int code = Lookup(std::begin(kKeypadKeys), std::end(kKeypadKeys), qt_key)) return code;
  }
  // Keypad keys that got no code above come here too: keypad Enter gives 13, and Home with Num
  // Lock off gives 36.
  if (int code = Lookup(std::begin(kNamedKeys), std::end(kNamedKeys), qt_key)) return code;
  if (qt_key >= Qt::Key_F1 && qt_key <= Qt::Key_F24) return 112 + (qt_key - Qt::Key_F1);
  // Without this, an unknown keypad key could pass for a main keyboard key below.
  if (keypad) return 0;
  // Qt numbers these keys by their ASCII capitals and digits, as Windows does, so Key_A is already
  // 65.
  if ((qt_key >= Qt::Key_A && qt_key <= Qt::Key_Z) || (qt_key >= Qt::Key_0 && qt_key <= Qt::Key_9))
    return qt_key;
  // Keycode 38 gives index 28, 'A'. An unknown scan code, 0, fails the lower bound, and the blank
  // places return 0, no code.
  if (scan_code >= kFirstPlacedKeycode && scan_code < kFirstPlacedKeycode + kKeycodePlaces.size())
    return kKeycodePlaces[scan_code - kFirstPlacedKeycode];
  return 0;
}

}  // namespace

VirtualKey ToVirtualKey(int qt_key, Qt::KeyboardModifiers modifiers, quint32 scan_code) {
  VirtualKey key;
  key.code = CodeOf(qt_key, modifiers.testFlag(Qt::KeypadModifier), scan_code);
  if (modifiers.testFlag(Qt::ShiftModifier)) key.modifiers |= 1;
  if (modifiers.testFlag(Qt::ControlModifier)) key.modifiers |= 2;
  if (modifiers.testFlag(Qt::AltModifier)) key.modifiers |= 4;
  return key;
}

VirtualKey ToVirtualKey(const QKeyEvent& event) {
  VirtualKey key = ToVirtualKey(event.key(), event.modifiers(), event.nativeScanCode());
  key.auto_repeat = event.isAutoRepeat();
  return key;
}

}  // namespace chtets
