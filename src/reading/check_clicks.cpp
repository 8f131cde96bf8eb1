/*
 * Routes a changed check box of the main window to its own handler; three handlers take the whole
 * Reader, three only its ReaderState, and a value without a case does nothing.
 */
#include "reading/check_clicks.h"

#include "reading/main_commands.h"
#include "reading/page_switches.h"

namespace chtets {

void OnCheckClick(Reader& r, Check which) {
  switch (which) {
    case Check::Check1:
      OnNoSaveClick(r);
      break;
    case Check::Check2:
      OnNoCursClick(r);
      break;
    case Check::Check3:
      OnNoKeepClick(r);
      break;
    case Check::Check4:
      OnNoHyphenClick(r.st);
      break;
    case Check::Check6:
      OnEnToRusClick(r.st);
      break;
    case Check::Check7:
      OnPoetryClick(r.st);
      break;
  }
}

}  // namespace chtets
