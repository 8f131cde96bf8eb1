#pragma once

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <array>

#include "ui/text_box.h"

namespace chtets {

// Places and sizes of the layout are in twips, 15 to a pixel.
inline constexpr int kTwipsPerPixel = 15;

// The controls of the main window that its code reaches, by the names of
// the layout. Every control also carries its name as its objectName.
struct MainWindowControls {
  TextBox* Text1 = nullptr;
  // Indexed by Caption: Label1, Label2, Label5, Label6, Label7 (Command2 is
  // a button, below).
  std::array<ClickableLabel*, 5> labels{};
  QPushButton* Command2 = nullptr;
  // Indexed by Check: Check1, Check2, Check3, Check4, Check6, Check7.
  std::array<QPushButton*, 6> checks{};
  // Indexed by Timer: Timer1 .. Timer5; Timer3 already runs.
  std::array<QTimer*, 5> timers{};
};

// Builds every control of the main window on form, at its place and size,
// with its caption, tooltip, font and colours, and the five timers; fixes
// the form's size. Connects nothing.
MainWindowControls BuildMainWindowLayout(QWidget* form);

// The push button of the layout named name (e.g. "Command9"), or null.
QPushButton* ButtonNamed(QWidget* form, const char* name);

}  // namespace chtets
