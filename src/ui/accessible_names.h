#pragma once

#include <span>

class QWidget;

namespace chtets {

// What a screen reader says for a control: its name says what the control
// does (the captions alone, "NoCurs", say little), its description how to
// reach it from the keyboard. UTF-8.
struct AccessibleName {
  const char* control;  // the control's layout name (its objectName)
  const char* name;
  const char* description;
};

// Gives each control of window listed in names its accessible name and
// description; a name not found is passed over.
void NameControls(QWidget* window, std::span<const AccessibleName> names);

// The main window's controls, the switches by the names the reader speaks.
void NameMainWindowControls(QWidget* main_window);

// The reading settings dialog's and the time window's controls.
void NameSettingsControls(QWidget* dialog);
void NameTextTimeControls(QWidget* window);

// Makes the program's top-level windows frames and dialogs for a screen
// reader (a plain widget window would be a "filler"), and its line boxes
// give their text whole (see LineEditAccessible). Once per program,
// after the application object exists; later calls do nothing.
void InstallWindowRoles();

}  // namespace chtets
