#pragma once

#include <string>

#include "reading/reader.h"

namespace chtets {

// The main window's load handler, after the window has made sure it is the
// only copy and has wired st.MainForm, st.Speech, st.Starter and st.Clock:
// AppDir := program_folder (with a '/' appended when it lacks one); NoSave
// from Check1; the replacement table, the settings, the position and the
// text read; Text1 shows the page; "NoCurs" and "NoPeren" set from NoCursor
// and NoHyphen (running their click handlers); Label6; the window moved to
// WinTop, WinLeft (each reset to 0 above 9000 and 12000); the font size; the
// stale flags and Activated cleared. A failing step is skipped.
void StartUp(Reader& r, const std::string& program_folder);

// The main window's unload handler, before the program ends: WinTop, WinLeft
// and CaretPos taken from the window, reading stopped and silenced, then the
// position and the settings saved (both skipped while NoSave is on).
void ShutDown(Reader& r);

}  // namespace chtets
