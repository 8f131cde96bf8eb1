#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/reader_state.h"
#include "base/clipboard.h"
#include "reading/other_windows.h"
#include "storage/bookmark_file.h"
#include "reading/voice_follow.h"
#include "reading/voice_rate.h"

namespace chtets {

// What the reading commands work on: the one reader state, and what belongs
// to the main window beyond it.
struct Reader {
  Reader(ReaderState& state, Clipboard& board, OtherWindows* others = nullptr,
         int16_t caret_mark = 0, std::string label1 = {})
      : st(state),
        clipboard(board),
        windows(others),
        CaretMark(caret_mark),
        Label1Text(std::move(label1)) {}

  ReaderState& st;
  // Read by "From Clip", written by the double-click on a word.
  Clipboard& clipboard;
  // The other windows; null where there are none (tests, chtets-cli).
  OtherWindows* windows = nullptr;
  // The caret position the reading clock last computed for the shown page.
  int16_t CaretMark = 0;
  // Label1 as the reading clock last wrote it, empty when the label was
  // written otherwise since; a tick writes the label only when its text
  // changes, so a tick allocates nothing.
  std::string Label1Text;
  // PageUp or PageDown whose press with Ctrl has turned the page; 0 when none.
  int page_turned_by = 0;
  // The voice's own speed control; null where the speech program offers
  // none (the speed is then that program's to set).
  VoiceRate* voice_rate = nullptr;
  // The sleep timer: minutes it was set to (0: off) and when, in seconds
  // since midnight.
  int sleep_minutes = 0;
  float sleep_set_at = 0;
  // Set to the end of a chapter: the line the next chapter begins on (one
  // past the book's end for the last one); 0: not so set.
  int32_t sleep_until_line = 0;
  // The listener has heard this run that the settings could not be saved.
  bool SettingsFailureTold = false;
  // The shown text's file could not be read when it was last opened (the
  // page shown, if any, is another's): nothing may be announced as loaded.
  bool text_not_loaded = false;
  // The listener has heard this run that the place could not be saved.
  bool SaveFailureTold = false;
  // What waits to be said until a speech program just started listens
  // (SayOnceVoiceListens); empty when nothing waits.
  std::string said_once_voice_listens;
  // What waits there is the ReadyPhrase (SayReady), which a key drops.
  bool ready_waits = false;
  // The voice saying the shown page over the link.
  VoiceFollow voice;
  // The voices the voice menu is being given (V), as they come over the link.
  std::vector<std::string> voice_names;
  // The voice speaking now, as the voice told it with the list (empty: the
  // default, or a voice that does not tell).
  std::string voice_in_use;
  bool voices_asked = false;
  // The last move back by sentence or chapter (place_move.h), so that its
  // key pressed again soon goes one further back: the key (0: none), when
  // (the clock), the page and offset it led to, the chapter's index.
  int back_key = 0;
  float back_at = 0;
  int32_t back_line = 0;
  int16_t back_offset = 0;
  int back_index = 0;
  // The bookmarks of the book at bookmarks_of, read when first asked for.
  Bookmarks bookmarks;
  std::string bookmarks_of;
  bool bookmarks_read = false;
  // What the listener searched for last (CP1251), for F and Enter again.
  std::string last_search;
};

}  // namespace chtets
