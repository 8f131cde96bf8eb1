#pragma once

#include "reading/reader.h"

namespace chtets {

// The sleep timer, for listening in bed: after its time the reader finishes
// the page being said and stops.

// The sleep key: off -> 15 -> 30 -> 60 minutes -> to the end of the chapter
// being heard (only where the book has chapters) -> off, counted from now;
// the new setting is said aloud.
void StepSleepTimer(Reader& r);

// Asked by the reading clock when the page being said has ended, before it
// turns to the next one. When the sleep time has run out (set to a chapter's
// end: the next page would begin at or past it): the caret goes to
// the end of the page, reading stops as the start/stop command stops it
// (the place saved, so the next start goes on with the next page), the
// timer goes off, the listener hears so, and the result is true.
bool SleepAtPageEnd(Reader& r);

}  // namespace chtets
