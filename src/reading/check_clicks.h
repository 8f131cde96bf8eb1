#pragma once

#include "core/main_form.h"
#include "reading/reader.h"

namespace chtets {

// Runs the click handler of a check box of the main window: Check1 "NoSave",
// Check2 "NoCurs", Check3 "NoKeep", Check4 "NoPeren", Check6 "En->Rus",
// Check7 "Стихи ". The window calls it whenever a box's value really changes,
// by a click or from code, before the setter returns.
void OnCheckClick(Reader& r, Check which);

}  // namespace chtets
