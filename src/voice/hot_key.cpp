#include "voice/hot_key.h"

#include <X11/keysym.h>

#include <set>

#include "voice/x_display.h"

namespace chtets::voice {
namespace {

// The modifier bit the keymap gives to the key with keysym, or 0.
unsigned ModifierOf(Display* display, KeySym keysym) {
  const KeyCode code = XKeysymToKeycode(display, keysym);
  if (code == 0) return 0;
  XModifierKeymap* map = XGetModifierMapping(display);
  if (map == nullptr) return 0;
  unsigned mask = 0;
  for (int modifier = 0; modifier < 8 && mask == 0; ++modifier) {
    for (int k = 0; k < map->max_keypermod; ++k) {
      if (map->modifiermap[modifier * map->max_keypermod + k] == code) mask = 1u << modifier;
    }
  }
  XFreeModifiermap(map);
  return mask;
}

std::set<unsigned> LockCombinations(Display* display) {
  unsigned num_lock = ModifierOf(display, XK_Num_Lock);
  unsigned scroll_lock = ModifierOf(display, XK_Scroll_Lock);
  if (num_lock == 0) num_lock = Mod2Mask;
  if (scroll_lock == 0) scroll_lock = Mod3Mask;
  std::set<unsigned> combinations;
  for (unsigned bits = 0; bits < 8; ++bits) {
    combinations.insert(((bits & 1) ? LockMask : 0) | ((bits & 2) ? num_lock : 0) |
                        ((bits & 4) ? scroll_lock : 0));
  }
  return combinations;
}

}  // namespace

bool HotKey::Grab(Display* display, std::string* error) {
  keycode_ = XKeysymToKeycode(display, XK_Scroll_Lock);
  if (keycode_ == 0) {
    *error = "the keyboard has no Scroll Lock key";
    return false;
  }
  const Window root = DefaultRootWindow(display);
  const std::set<unsigned> combinations = LockCombinations(display);
  XSync(display, False);
  ClearXError();
  for (unsigned modifiers : combinations) {
    XGrabKey(display, keycode_, modifiers, root, False, GrabModeAsync, GrabModeAsync);
  }
  XSync(display, False);
  if (LastXError() == 0) return true;
  for (unsigned modifiers : combinations) XUngrabKey(display, keycode_, modifiers, root);
  XSync(display, False);
  *error = "Scroll Lock is already taken by another program, so its presses cannot reach here";
  return false;
}

}  // namespace chtets::voice
