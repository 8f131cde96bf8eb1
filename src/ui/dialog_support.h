#pragma once

#include <QObject>
#include <functional>

class QEvent;
class QWidget;

namespace chtets {

struct ReaderState;

// What the secondary windows share: places in twips and their own keys.

// Places w at left, top with the given size, all in twips, relative to its
// parent.
void PlaceTwips(QWidget* w, int left, int top, int width, int height);

// PlaceTwips, and w gets its name in the layout as its objectName.
template <typename W>
W* AddControl(W* w, const char* name, int left, int top, int width, int height) {
  w->setObjectName(name);
  PlaceTwips(w, left, top, width, height);
  return w;
}

// Moves the window w to left, top in twips on the screen.
void MoveWindowTwips(QWidget* w, int left, int top);

// Fixes the window's client area at width x height twips.
void SetClientSizeTwips(QWidget* w, int width, int height);

// Lets a secondary window see every key pressed in it or in any of its
// controls before the control does. on_key gets the Qt key code and returns
// true when it handled the key, which the control then never sees. Watches
// the controls that exist when it is made.
class DialogKeys : public QObject {
 public:
  DialogKeys(QWidget* window, std::function<bool(int key)> on_key);

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::function<bool(int key)> on_key_;
};

// Enables the main window and, unless black-screen mode keeps it
// minimised, brings it back to the front, so that the keys go to it again
// once a secondary window has gone. Requires st.MainForm.
void ReturnToMainWindow(ReaderState& st);

// True for the main keyboard's Return and the keypad's Enter.
bool IsEnterKey(int key);

// True when event is a control taking the focus from the listener (Tab,
// Shift+Tab, the mouse, a shortcut): what a self-voicing dialog says. Focus
// given by the program or by the window's activation is not.
bool FocusMovedByListener(const QEvent* event);

}  // namespace chtets
