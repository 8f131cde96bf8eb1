#pragma once

#include <X11/Xlib.h>

#include <string>

namespace chtets::voice {

// Opens the X display named by $DISPLAY with error handling fit for a
// background program: a protocol error is remembered instead of ending the
// program, and a lost connection is remembered instead of exit(). Returns
// null and says why in *error when there is no display.
Display* OpenXDisplay(std::string* error);

// True once the connection to the X server has broken; the display must then
// not be used again, except to close it.
bool XDisplayGone();

// Clears the remembered protocol error.
void ClearXError();

// The error code of the last protocol error since ClearXError, 0 for none.
// Call XSync first to collect the errors of the requests sent so far.
int LastXError();

}  // namespace chtets::voice
